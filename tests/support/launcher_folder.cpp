/*
 * Lays out a launcher folder and the player's live save folder inside a temporary folder and
 * records their places in the paths handed to the code under test.
 */
#include "launcher_folder.hpp"

namespace mg::testing {

LauncherFolder::LauncherFolder(bool create_folders) {
    paths_.system_drive = (temp_.path() / "drive_c").string();
    paths_.username = "player";
    paths_.launcher_folder = temp_.path() / "launcher";
    paths_.slots_folder = paths_.launcher_folder / "saves";
    paths_.builds_folder = paths_.launcher_folder / "versions";
    paths_.live_save_folder =
        temp_.path() / "drive_c" / "users" / "player" / "AppData" / "Local" / "MOSSGROVE";
    // Made even when the other folders are not wanted, as add_shipped_files() copies into it.
    std::filesystem::create_directories(paths_.launcher_folder);
    if (create_folders) {
        std::filesystem::create_directories(paths_.slots_folder);
        std::filesystem::create_directories(paths_.builds_folder);
        std::filesystem::create_directories(paths_.live_save_folder);
    }
}

void LauncherFolder::add_shipped_files() const {
    for (const auto& entry : std::filesystem::directory_iterator(MG_SHIPPED_DIR)) {
        // Overwriting lets the call be repeated, where copy_file would otherwise report an error.
        std::filesystem::copy_file(entry.path(), paths_.launcher_folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace mg::testing
