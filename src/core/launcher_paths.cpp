#include "core/launcher_paths.hpp"

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "platform/user_environment.hpp"

namespace mg {

LauncherPaths resolve_launcher_paths() {
    const auto drive = system_drive();
    if (!drive) {
        throw LauncherError(ErrorKind::environment,
                            "SystemDrive is not set: the game's save folder cannot be found");
    }
    LauncherPaths paths;
    paths.system_drive = *drive;
    paths.launcher_folder = fs::current_path();
    paths.username = login_name();
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = live_save_folder(paths.system_drive, paths.username);
    return paths;
}

void verification(const LauncherPaths& paths) {
    // Each created folder is followed by a whole new check, with its console lines.
    console_line("verification...");
    if (is_folder(paths.builds_folder)) {
        console_line("Dosssier version found");
    } else {
        console_line("dossier version not found");
        create_folders(paths.builds_folder);
        verification(paths);
    }
    if (is_folder(paths.slots_folder)) {
        console_line("Dosssier save found");
    } else {
        console_line("dossier save not found");
        create_folders(paths.slots_folder);
        verification(paths);
    }
    if (is_folder(paths.live_save_folder)) {
        console_line("local MOSSGROVE found");
    } else {
        console_line("Local not found never played mossgrove yet?");
        create_folders(paths.live_save_folder);
        verification(paths);
    }
}

}  // namespace mg
