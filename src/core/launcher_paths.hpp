#pragma once

#include <filesystem>
#include <string>

namespace mg {

// Where everything lives, resolved once at start-up and read-only afterwards.
struct LauncherPaths {
    std::string var_winletter;                   // the system drive
    std::filesystem::path var_launcher_path;     // the working directory at start-up
    std::string username;                        // the login name
    std::filesystem::path Launcher_save_dir;     // var_launcher_path / "saves"
    std::filesystem::path Launcher_version_dir;  // var_launcher_path / "versions"
    std::filesystem::path save_appdata_local;    // the game's live save folder
};

// From the environment, the working directory and the login name.
LauncherPaths resolve_launcher_paths();

// Makes sure "versions", "saves" and the live save folder exist, creating what is missing and
// reporting each check on the console. Throws LauncherError when a folder cannot be created.
void verification(const LauncherPaths& paths);

}  // namespace mg
