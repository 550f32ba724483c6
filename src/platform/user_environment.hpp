#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mg {

std::optional<std::string> environment_variable(const char* name);

// The login name of the (effective) user running the launcher.
std::string login_name();

// The drive the game's profile folders live on: `SystemDrive` on Windows ("C:"), where a missing
// or empty value gives nothing. Elsewhere the game runs under Wine: `SystemDrive` when set and
// not empty, otherwise the Wine prefix's drive_c, so there is always one.
std::optional<std::string> system_drive();

// The game's live save folder, built from the drive and login name as the game's own system
// lays out a user profile.
std::filesystem::path live_save_folder(const std::string& drive, const std::string& username);

}  // namespace mg
