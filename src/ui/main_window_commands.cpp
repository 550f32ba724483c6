#include "ui/main_window_commands.hpp"

#include "builds/version_store.hpp"
#include "platform/game_process.hpp"
#include "app/run.hpp"
#include "slots/live_save.hpp"
#include "slots/slot_store.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_interaction.hpp"

namespace mg {

void run_button_command() {
    if (main_window().game_running) {
        kill_game();
        return;
    }
    run_mossgrove(launcher().paths, launcher().settings, saves_box_text(), versions_box_text(),
                  interaction());
}

void delete_version_command() {
    delete_version(launcher().paths, versions_box_text(), interaction());
}

void delete_save_command() {
    delete_save(launcher().paths, saves_box_text(), interaction());
}

void save_command() {
    sync_live_save(launcher().paths);
}

}  // namespace mg
