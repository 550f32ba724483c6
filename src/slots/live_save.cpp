/*
 * Carries the game's saves from the live save folder into the slot its marker names. A watch step
 * first takes a quick look at "file0", then runs a full sync, a quiet catch-up or nothing. The
 * SaveStamp passed from step to step holds the last time seen and whether a catch-up is due, so
 * the caller must keep the same one between steps.
 */
#include "slots/live_save.hpp"

#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/live_backup.hpp"
#include "slots/marker.hpp"

namespace mg {
void print_save_folders(const LauncherPaths& paths) {
    console_line("Dossier LOCAL MOSSGROVE: " + utf8_from_path(paths.live_save_folder));
    console_line("les Save du Launcher se trouve a " + utf8_from_path(paths.slots_folder));
}

void sync_live_save(const LauncherPaths& paths) {
    console_line("saving..");
    print_save_folders(paths);
    console_line("recherche du nom de la save dans le fichier Mossgrove_Launcher.ini");
    const auto marker = paths.live_save_folder / marker_file_name;
    if (!is_file(marker)) {
        console_line("Fichier .ini pas ouvert :" + utf8_from_path(marker));
        return;
    }
    const std::string slot = read_marker_name(paths.live_save_folder);
    // The name comes from a file and becomes part of the target path, so it must pass before
    // anything is copied.
    require_plain_folder_name(slot, "save");
    console_line("sauvegarde la save de LOCAL MOSSGROVE au Laucher");
    console_line("copie");
    const TreeCopyOutcome outcome =
        copy_tree_changes(paths.live_save_folder, join_name(paths.slots_folder, slot), true);
    for (const auto& file : outcome.still_changing) {
        console_line("still being written, left for the next copy: " + utf8_from_path(file));
    }
    for (const auto& entry : outcome.vanished) {
        console_line("vanished before its copy, left out: " + utf8_from_path(entry));
    }
    console_line("sauvegarde dans LOCAL MOSSGROVE (" + slot + ")");
}

bool catch_up_slot(const LauncherPaths& paths) {
    if (!is_file(paths.live_save_folder / marker_file_name)) {
        return false;
    }
    const std::string slot = read_marker_name(paths.live_save_folder);
    // Unlike the sync, which throws here, a catch-up just gives up: false also stops further
    // catch-ups until the next new save.
    if (!is_plain_folder_name(slot)) {
        return false;
    }
    const TreeCopyOutcome outcome =
        copy_tree_changes(paths.live_save_folder, join_name(paths.slots_folder, slot), true);
    // A file the game kept rewriting is still to come: the slot lags behind.
    return outcome.files_written > 0 || !outcome.still_changing.empty();
}

WatchFinding look_at_live_save(const LauncherPaths& paths, SaveStamp& stamp) {
    const auto file0 = paths.live_save_folder / "file0";
    const auto seen = is_file(file0) ? modification_time(file0) : std::nullopt;
    // Any difference counts, an older time included, and an empty stamp differs from the first
    // save. When "file0" is missing the stamp stays, so the same file coming back is no new save.
    if (seen && seen != stamp.time) {
        // Stored before the sync, so a failing sync is not retried on every tick.
        const auto again = modification_time(file0);
        // The second reading takes in a write made since the first, which the coming sync copies
        // anyway; if it fails, the first one stands.
        stamp.time = again ? again : seen;
        stamp.slot_may_lag = false;
        return WatchFinding::new_save;
    }
    // Cleared before the catch-up runs, so one that throws leaves the flag off.
    if (stamp.slot_may_lag) {
        stamp.slot_may_lag = false;
        return WatchFinding::slot_lagging;
    }
    return WatchFinding::nothing;
}

bool watch_step(const LauncherPaths& paths, SaveStamp& stamp,
                const std::function<void()>& before_sync) {
    switch (look_at_live_save(paths, stamp)) {
        case WatchFinding::new_save:
            if (before_sync) {
                before_sync();
            }
            sync_live_save(paths);
            // Reached only when the sync did not throw. If the next step copies three files, the
            // flag stays set; if the one after copies none, it clears and later steps find
            // nothing.
            stamp.slot_may_lag = true;
            return true;
        case WatchFinding::slot_lagging:
            stamp.slot_may_lag = catch_up_slot(paths);
            return false;
        case WatchFinding::nothing:
            break;
    }
    return false;
}

}  // namespace mg
