/*
 * Fills the launcher's settings from environment variables, each with a fallback for when its
 * variable is missing or empty. The release API address depends on another setting: unless given
 * itself, it is derived from the archive address by text alone. The variable names are also kept
 * in a separate list, so a variable added to the reader must be added there too.
 */
#include "core/settings.hpp"

#include <string_view>

#include "platform/user_environment.hpp"

namespace mg {
namespace {

// A variable set to an empty string counts as unset, so it cannot switch off a default.
std::string setting(const char* name, const std::string& fallback) {
    auto value = environment_variable(name);
    return value && !value->empty() ? *value : fallback;
}

}  // namespace

std::string release_api_for(const std::string& archive_base_url) {
    constexpr std::string_view github = "https://github.com/";
    std::string_view rest(archive_base_url);
    if (rest.substr(0, github.size()) != github) {
        return {};
    }
    rest.remove_prefix(github.size());
    // One trailing slash is dropped: "a/b/" becomes "a/b", while "a/b//" keeps a second slash and
    // is refused below.
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    const std::size_t slash = rest.find('/');
    // What is left must be two non-empty parts around a single slash: "a", "/b", "a/", "a/b/tree"
    // and "a/b?x" all give an empty result.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size() ||
        rest.find_first_of("/?#", slash + 1) != std::string_view::npos) {
        return {};
    }
    return "https://api.github.com/repos/" + std::string(rest);
}

const std::vector<std::string>& launcher_setting_variables() {
    static const std::vector<std::string> names = {"MOSSGROVE_UPDATE_TAGS_URL",
                                                   "MOSSGROVE_RELEASE_PAGE_URL",
                                                   "MOSSGROVE_ARCHIVE_BASE_URL",
                                                   "MOSSGROVE_FEEDBACK_WEBHOOK_URL",
                                                   "MOSSGROVE_RELEASE_API_URL",
                                                   "MOSSGROVE_CA_BUNDLE",
                                                   "MOSSGROVE_WINE",
                                                   "MOSSGROVE_RCLONE",
                                                   "MOSSGROVE_CLOUD_REMOTE"};
    return names;
}

LauncherSettings settings_from_environment() {
    LauncherSettings settings;
    settings.update_tags_url = setting("MOSSGROVE_UPDATE_TAGS_URL", MOSSGROVE_UPDATE_TAGS_URL);
    settings.release_page_url = setting("MOSSGROVE_RELEASE_PAGE_URL", MOSSGROVE_RELEASE_PAGE_URL);
    settings.archive_base_url = setting("MOSSGROVE_ARCHIVE_BASE_URL", MOSSGROVE_ARCHIVE_BASE_URL);
    // Must follow the archive address, so that overriding that one also moves this default.
    settings.release_api_url =
        setting("MOSSGROVE_RELEASE_API_URL", release_api_for(settings.archive_base_url));
    settings.feedback_webhook_url = setting("MOSSGROVE_FEEDBACK_WEBHOOK_URL", "");
    settings.ca_bundle = setting("MOSSGROVE_CA_BUNDLE", "");
    settings.wine = setting("MOSSGROVE_WINE", "wine");
    settings.rclone = setting("MOSSGROVE_RCLONE", "rclone");
    settings.cloud_remote = setting("MOSSGROVE_CLOUD_REMOTE", "");
    return settings;
}

}  // namespace mg
