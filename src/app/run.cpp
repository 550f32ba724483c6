#include "app/run.hpp"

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
    print_save_folders(paths);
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

}  // namespace mg
