#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mg {

std::optional<std::string> environment_variable(const char* name);

// The login name of the (effective) user running the launcher.
std::string login_name();

// The name of this computer as its system knows it ("DESKTOP-7"); empty when it has none.
std::string machine_name();

// The drive the game's profile folders live on, as `SystemDrive` gives it.
struct SystemDrive {
    // On Windows `SystemDrive` when it is a drive (a letter and a colon, "C:"), otherwise
    // nothing. Elsewhere the game runs under Wine: `SystemDrive` when it is an absolute folder
    // other than the root, otherwise the Wine prefix's drive_c, so there is always one.
    std::optional<std::string> drive;
    // A value of `SystemDrive` that was set aside, as if unset, for not being a drive of this
    // system (" ", "..", "/", "C:" outside Windows). A missing or empty one is simply unset.
    std::optional<std::string> refused;
};
SystemDrive system_drive();

// What `SystemDrive` must be on this system, for a line that refuses a value: "a drive such as
// C:" on Windows, "an absolute folder" elsewhere.
std::string_view system_drive_form();

// The game's live save folder, built from the drive and login name as the game's own system
// lays out a user profile.
std::filesystem::path live_save_folder(const std::string& drive, const std::string& username);

}  // namespace mg
