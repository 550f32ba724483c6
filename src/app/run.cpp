/*
 * Replaces the contents of the live save folder with a slot's and starts the game on it, through
 * one path shared by a blocking call and a background job. The name, slot and live folder checks
 * throw before anything is changed. After them the order is backup, wipe, copy, start, and a throw
 * in one step keeps the later ones from running. The sound stays outside this path, so whoever
 * runs the job has to announce the start itself.
 */
#include "app/run.hpp"

#include "app/user_texts.hpp"
#include "builds/game.hpp"
#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/live_backup.hpp"
#include "slots/live_save.hpp"

namespace mg {

void run_mossgrove(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& slot, const std::string& build, Interaction& interaction) {
    JobControl to_the_end;
    load_slot_and_start_game(paths, settings, slot, build, to_the_end);
    announce_game_start(interaction);
}

void load_slot_and_start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                              const std::string& slot, const std::string& build,
                              JobControl& control) {
    print_save_folders(paths);
    console_line("jeux lancer sur la save (" + slot + ")");
    // Comes before the join, so a refused name never becomes part of a path.
    require_plain_folder_name(slot, "save");
    const auto slot_folder = join_name(paths.slots_folder, slot);
    if (!is_folder(slot_folder)) {
        throw LauncherError(ErrorKind::file_not_found,
                            "no such save: '" + utf8_from_path(slot_folder) + "'");
    }

    const auto& live = paths.live_save_folder;
    // A missing live folder ends the load here, although create_folders below could make one.
    if (!entry_exists(live)) {
        raise_file_error(std::make_error_code(std::errc::no_such_file_or_directory),
                         "cannot remove", live);
    }
    control.stop_point();
    // The backup and the load each copy about one save folder: each is about half the work.
    control.report(0, "backup of LOCAL MOSSGROVE");
    // Whatever the game wrote since the last sync is kept before the wipe.
    keep_live_backup(paths);
    // Wiping first keeps files that the slot lacks from surviving beside the copied ones.
    remove_tree(live);
    create_folders(live);

    console_line(utf8_from_path(live));
    console_line("copie de la save selectioner dans le LOCAL MOSSGROVE");
    // Backup and copy take 0.45 each, so 0.9 is reached when both are done and the last tenth is
    // left for starting the game.
    control.report(0.45, "copie de la save selectioner dans le LOCAL MOSSGROVE");
    copy_tree(slot_folder, live, true);

    control.stop_point();
    control.report(0.9, "jeux lancer sur la save (" + slot + ")");
    start_game(paths, settings, build);
    control.report(1, "jeux lancer sur la save (" + slot + ")");
}

void announce_game_start(Interaction& interaction) {
    interaction.play_sound(std::string(user_texts::cue_game_start));
}

Job make_run_job(const LauncherPaths& paths, const LauncherSettings& settings,
                 const std::string& slot, const std::string& build, JobProgressHandler on_progress,
                 Job::EndHandler<Done> on_end) {
    // The lambda captures by value because the job may still run after the caller's references are
    // gone.
    return Job(
        "run",
        [paths, settings, slot, build](JobControl& control) {
            load_slot_and_start_game(paths, settings, slot, build, control);
        },
        std::move(on_progress), std::move(on_end));
}

}  // namespace mg
