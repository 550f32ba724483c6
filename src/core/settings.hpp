#pragma once

#include <string>
#include <vector>

namespace mg {

// The launcher's settings, read once at start-up from the environment.
//   MOSSGROVE_UPDATE_TAGS_URL        tag listing of the launcher's repository
//   MOSSGROVE_RELEASE_PAGE_URL       page of its latest release
//   MOSSGROVE_ARCHIVE_BASE_URL       repository holding the game's release archives
//   MOSSGROVE_RELEASE_API_URL        release API of that repository (archive digests); by default
//                                    derived from the archive base (release_api_for)
//   MOSSGROVE_FEEDBACK_WEBHOOK_URL   where feedback is posted; a secret, no default
//   MOSSGROVE_CA_BUNDLE              PEM file of CA certificates to verify TLS with
//   MOSSGROVE_WINE                   command that starts a game file not natively executable
//   MOSSGROVE_RCLONE                 the rclone program slots are shared through
//   MOSSGROVE_CLOUD_REMOTE           the rclone remote slots are shared through; by default the
//                                    one "cloud-remote.txt" in the launcher folder names, if any
struct LauncherSettings {
    std::string update_tags_url;
    std::string release_page_url;
    std::string archive_base_url;
    std::string release_api_url;       // empty: none known, archives are not checked
    std::string feedback_webhook_url;  // never printed, logged or put into an error text
    std::string ca_bundle;             // empty: the system's certificates
    std::string wine = "wine";
    std::string rclone = "rclone";
    std::string cloud_remote;  // empty: as "cloud-remote.txt" says (core/rclone.hpp)
};

LauncherSettings settings_from_environment();

// The release API of a repository on GitHub: "https://github.com/<owner>/<repo>" gives
// "https://api.github.com/repos/<owner>/<repo>". Any other address gives "", since no other
// host's API can be guessed.
std::string release_api_for(const std::string& archive_base_url);

// The names of the environment variables above. They are the launcher's own: a game it starts
// gets none of them (the webhook address is a secret).
const std::vector<std::string>& launcher_setting_variables();

}  // namespace mg
