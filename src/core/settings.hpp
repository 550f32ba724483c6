#pragma once

#include <string>

namespace mg {

// The launcher's settings, read once at start-up from the environment.
//   MOSSGROVE_UPDATE_TAGS_URL        tag listing of the launcher's repository
//   MOSSGROVE_RELEASE_PAGE_URL       page of its latest release
//   MOSSGROVE_ARCHIVE_BASE_URL       repository holding the game's release archives
//   MOSSGROVE_FEEDBACK_WEBHOOK_URL   where feedback is posted; a secret, no default
//   MOSSGROVE_CA_BUNDLE              PEM file of CA certificates to verify TLS with
//   MOSSGROVE_WINE                   command that starts a game file not natively executable
struct LauncherSettings {
    std::string update_tags_url;
    std::string release_page_url;
    std::string archive_base_url;
    std::string feedback_webhook_url;  // never printed, logged or put into an error text
    std::string ca_bundle;             // empty: the system's certificates
    std::string wine = "wine";
};

LauncherSettings settings_from_environment();

// The settings the launcher is currently running with (set once at start-up).
const LauncherSettings& launcher_settings();
void set_launcher_settings(LauncherSettings settings);

}  // namespace mg
