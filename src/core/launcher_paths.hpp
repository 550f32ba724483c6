#pragma once

#include <filesystem>
#include <string>

namespace mg {

// Where everything lives, resolved once at start-up and read-only afterwards.
struct LauncherPaths {
    std::string system_drive;                   // the system drive
    std::filesystem::path launcher_folder;     // the working directory at start-up
    std::string username;                        // the login name
    std::filesystem::path slots_folder;     // launcher_folder / "saves"
    std::filesystem::path builds_folder;  // launcher_folder / "versions"
    std::filesystem::path live_save_folder;    // the game's live save folder
};

// From the environment, the working directory and the login name. A `SystemDrive` that is not a
// drive of this system (system_drive) counts as unset, with a console line saying so. Throws
// LauncherError (ErrorKind::environment) when there is no drive: on Windows, without one.
LauncherPaths resolve_launcher_paths();

// Makes sure "versions", "saves" and the live save folder exist, creating what is missing and
// reporting each check on the console. Throws LauncherError when a folder cannot be created.
void verification(const LauncherPaths& paths);

}  // namespace mg
