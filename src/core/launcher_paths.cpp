/*
 * Works out the launcher's paths from the system drive, the working directory and the login name,
 * then makes sure three of those folders exist. The resolved LauncherPaths goes into verification,
 * which passes it on to a helper that calls verification again after creating a folder.
 */
#include "core/launcher_paths.hpp"

#include <string_view>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "platform/user_environment.hpp"

namespace mg {

LauncherPaths resolve_launcher_paths() {
    const SystemDrive found = system_drive();
    if (found.refused) {
        console_line("SystemDrive " + quoted_name(*found.refused) + " is not " +
                     std::string(system_drive_form()) + ": it counts as unset");
    }
    const auto& drive = found.drive;
    if (!drive) {
        throw LauncherError(ErrorKind::environment,
                            "SystemDrive is not set: the game's save folder cannot be found");
    }
    LauncherPaths paths;
    paths.system_drive = *drive;
    // Saves and versions derive from this stored value, so a later change of working directory
    // does not move them.
    paths.launcher_folder = fs::current_path();
    paths.username = login_name();
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    // Needs the drive and login name already set above.
    paths.live_save_folder = live_save_folder(paths.system_drive, paths.username);
    return paths;
}

namespace {

// Says whether `folder` is there; one that is not is created and followed by a whole new check.
void check_or_create(const LauncherPaths& paths, const fs::path& folder,
                     std::string_view found_line, std::string_view missing_line) {
    if (is_folder(folder)) {
        console_line(found_line);
    } else {
        console_line(missing_line);
        create_folders(folder);
        // The recursion ends because the new pass finds the folder just created. The interrupted
        // pass then goes on: with only "versions" missing, the inner pass reports all three
        // folders, and the outer one reports the last two again.
        verification(paths);
    }
}

}  // namespace

void verification(const LauncherPaths& paths) {
    // Each created folder is followed by a whole new check, with its console lines.
    console_line("verification...");
    check_or_create(paths, paths.builds_folder, "Dosssier version found",
                    "dossier version not found");
    check_or_create(paths, paths.slots_folder, "Dosssier save found", "dossier save not found");
    check_or_create(paths, paths.live_save_folder, "local MOSSGROVE found",
                    "Local not found never played mossgrove yet?");
}

}  // namespace mg
