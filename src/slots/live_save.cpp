#include "slots/live_save.hpp"

#include "builds/game.hpp"
#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/live_backup.hpp"
#include "slots/marker.hpp"

namespace mg {
namespace {

void print_folders(const LauncherPaths& paths) {
    console_line("Dossier LOCAL MOSSGROVE: " + utf8_from_path(paths.live_save_folder));
    console_line("les Save du Launcher se trouve a " + utf8_from_path(paths.slots_folder));
}

// Copies into the attached slot what changed in the live save folder since the last sync.
// Returns whether anything did: then the game may still be writing, and the next step looks again.
bool catch_up(const LauncherPaths& paths) {
    if (!is_file(paths.live_save_folder / marker_file_name)) {
        return false;
    }
    const std::string slot = read_marker_name(paths.live_save_folder);
    if (!is_plain_folder_name(slot)) {
        return false;
    }
    return copy_tree(paths.live_save_folder, join_name(paths.slots_folder, slot), true) > 0;
}

}  // namespace

void run_mossgrove(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& slot, const std::string& build, Interaction& interaction) {
    print_folders(paths);
    console_line("jeux lancer sur la save (" + slot + ")");
    require_plain_folder_name(slot, "save");
    const auto slot_folder = join_name(paths.slots_folder, slot);
    if (!is_folder(slot_folder)) {
        throw LauncherError("FileNotFoundError",
                            "no such save: '" + utf8_from_path(slot_folder) + "'");
    }

    const auto& live = paths.live_save_folder;
    if (!entry_exists(live)) {
        raise_file_error(std::make_error_code(std::errc::no_such_file_or_directory),
                         "cannot remove", live);
    }
    // Whatever the game wrote since the last sync is kept before the wipe.
    keep_live_backup(paths);
    remove_tree(live);
    create_folders(live);

    console_line(utf8_from_path(live));
    console_line("copie de la save selectioner dans le LOCAL MOSSGROVE");
    copy_tree(slot_folder, live, true);

    start_game(paths, settings, build);
    interaction.play_sound("start.wav");
}

void sync_live_save(const LauncherPaths& paths) {
    console_line("saving..");
    print_folders(paths);
    console_line("recherche du nom de la save dans le fichier Mossgrove_Launcher.ini");
    const auto marker = paths.live_save_folder / marker_file_name;
    if (!is_file(marker)) {
        console_line("Fichier .ini pas ouvert :" + utf8_from_path(marker));
        return;
    }
    const std::string slot = read_marker_name(paths.live_save_folder);
    require_plain_folder_name(slot, "save");
    console_line("sauvegarde la save de LOCAL MOSSGROVE au Laucher");
    console_line("copie");
    copy_tree(paths.live_save_folder, join_name(paths.slots_folder, slot), true);
    console_line("sauvegarde dans LOCAL MOSSGROVE (" + slot + ")");
}

bool watch_step(const LauncherPaths& paths, SaveStamp& stamp,
                const std::function<void()>& before_sync) {
    const auto file0 = paths.live_save_folder / "file0";
    const auto seen = is_file(file0) ? modification_time(file0) : std::nullopt;
    if (seen && seen != stamp.time) {
        // Stored before the sync, so a failing sync is not retried on every tick.
        const auto again = modification_time(file0);
        stamp.time = again ? again : seen;
        stamp.slot_may_lag = false;
        if (before_sync) {
            before_sync();
        }
        sync_live_save(paths);
        stamp.slot_may_lag = true;
        return true;
    }
    if (stamp.slot_may_lag) {
        stamp.slot_may_lag = false;
        stamp.slot_may_lag = catch_up(paths);
    }
    return false;
}

}  // namespace mg
