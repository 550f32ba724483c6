#include "core/settings.hpp"

#include "platform/user_environment.hpp"

namespace mg {
namespace {

std::string setting(const char* name, const std::string& fallback) {
    auto value = environment_variable(name);
    return value && !value->empty() ? *value : fallback;
}

}  // namespace

const std::vector<std::string>& launcher_setting_variables() {
    static const std::vector<std::string> names = {
        "MOSSGROVE_UPDATE_TAGS_URL",  "MOSSGROVE_RELEASE_PAGE_URL",
        "MOSSGROVE_ARCHIVE_BASE_URL", "MOSSGROVE_FEEDBACK_WEBHOOK_URL",
        "MOSSGROVE_CA_BUNDLE",        "MOSSGROVE_WINE"};
    return names;
}

LauncherSettings settings_from_environment() {
    LauncherSettings settings;
    settings.update_tags_url = setting("MOSSGROVE_UPDATE_TAGS_URL", MOSSGROVE_UPDATE_TAGS_URL);
    settings.release_page_url = setting("MOSSGROVE_RELEASE_PAGE_URL", MOSSGROVE_RELEASE_PAGE_URL);
    settings.archive_base_url = setting("MOSSGROVE_ARCHIVE_BASE_URL", MOSSGROVE_ARCHIVE_BASE_URL);
    settings.feedback_webhook_url = setting("MOSSGROVE_FEEDBACK_WEBHOOK_URL", "");
    settings.ca_bundle = setting("MOSSGROVE_CA_BUNDLE", "");
    settings.wine = setting("MOSSGROVE_WINE", "wine");
    return settings;
}

}  // namespace mg
