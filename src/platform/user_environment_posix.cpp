#include "platform/user_environment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace mg {

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string login_name() {
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::optional<std::string> system_drive() {
    // Set but empty would put the live save folder at the root of the file system.
    if (auto drive = environment_variable("SystemDrive"); drive && !drive->empty()) {
        return *drive;
    }
    std::string prefix;
    if (auto wine_prefix = environment_variable("WINEPREFIX");
        wine_prefix && !wine_prefix->empty()) {
        prefix = *wine_prefix;
    } else {
        prefix = environment_variable("HOME").value_or("") + "/.wine";
    }
    return prefix + "/drive_c";
}

std::filesystem::path live_save_folder(const std::string& drive, const std::string& username) {
    // Wine lays out a profile as drive_c/users/<login>/AppData/Local.
    return drive + "/users/" + username + "/AppData/Local/MOSSGROVE";
}

}  // namespace mg
