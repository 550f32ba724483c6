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

std::string machine_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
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

namespace {

// A folder the live save folder can be built under: one named from the root, and not the root
// itself. Anything else would put it under whatever folder the launcher runs in, or at
// "//users".
bool is_drive_folder(const std::string& value) {
    const std::filesystem::path folder(value);
    return folder.is_absolute() && !folder.lexically_normal().relative_path().empty();
}

}  // namespace

std::string_view system_drive_form() {
    return "an absolute folder";
}

SystemDrive system_drive() {
    SystemDrive found;
    // Set but empty counts as unset.
    if (auto drive = environment_variable("SystemDrive"); drive && !drive->empty()) {
        if (is_drive_folder(*drive)) {
            found.drive = std::move(*drive);
            return found;
        }
        found.refused = std::move(*drive);
    }
    std::string prefix;
    if (auto wine_prefix = environment_variable("WINEPREFIX");
        wine_prefix && !wine_prefix->empty()) {
        prefix = *wine_prefix;
    } else {
        prefix = environment_variable("HOME").value_or("") + "/.wine";
    }
    found.drive = prefix + "/drive_c";
    return found;
}

std::filesystem::path live_save_folder(const std::string& drive, const std::string& username) {
    // Wine lays out a profile as drive_c/users/<login>/AppData/Local.
    return drive + "/users/" + username + "/AppData/Local/MOSSGROVE";
}

}  // namespace mg
