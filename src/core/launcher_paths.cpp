#include "core/launcher_paths.hpp"

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "platform/user_environment.hpp"

namespace mg {

LauncherPaths resolve_launcher_paths() {
    const auto drive = system_drive();
    if (!drive) {
        throw LauncherError("EnvironmentError",
                            "SystemDrive is not set: the game's save folder cannot be found");
    }
    LauncherPaths paths;
    paths.var_winletter = *drive;
    paths.var_launcher_path = fs::current_path();
    paths.username = login_name();
    paths.Launcher_save_dir = paths.var_launcher_path / "saves";
    paths.Launcher_version_dir = paths.var_launcher_path / "versions";
    paths.save_appdata_local = live_save_folder(paths.var_winletter, paths.username);
    return paths;
}

void verification(const LauncherPaths& paths) {
    // Each created folder is followed by a whole new check, with its console lines.
    console_line("verification...");
    if (is_folder(paths.Launcher_version_dir)) {
        console_line("Dosssier version found");
    } else {
        console_line("dossier version not found");
        create_folders(paths.Launcher_version_dir);
        verification(paths);
    }
    if (is_folder(paths.Launcher_save_dir)) {
        console_line("Dosssier save found");
    } else {
        console_line("dossier save not found");
        create_folders(paths.Launcher_save_dir);
        verification(paths);
    }
    if (is_folder(paths.save_appdata_local)) {
        console_line("local MOSSGROVE found");
    } else {
        console_line("Local not found never played mossgrove yet?");
        create_folders(paths.save_appdata_local);
        verification(paths);
    }
}

}  // namespace mg
