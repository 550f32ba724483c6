#include "launcher_folder.hpp"

namespace mg::testing {

LauncherFolder::LauncherFolder(bool create_folders) {
    paths_.var_winletter = (temp_.path() / "drive_c").string();
    paths_.username = "player";
    paths_.var_launcher_path = temp_.path() / "launcher";
    paths_.Launcher_save_dir = paths_.var_launcher_path / "saves";
    paths_.Launcher_version_dir = paths_.var_launcher_path / "versions";
    paths_.save_appdata_local =
        temp_.path() / "drive_c" / "users" / "player" / "AppData" / "Local" / "MOSSGROVE";
    std::filesystem::create_directories(paths_.var_launcher_path);
    if (create_folders) {
        std::filesystem::create_directories(paths_.Launcher_save_dir);
        std::filesystem::create_directories(paths_.Launcher_version_dir);
        std::filesystem::create_directories(paths_.save_appdata_local);
    }
}

void LauncherFolder::add_shipped_files() const {
    for (const auto& entry : std::filesystem::directory_iterator(MG_SHIPPED_DIR)) {
        std::filesystem::copy_file(entry.path(), paths_.var_launcher_path / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace mg::testing
