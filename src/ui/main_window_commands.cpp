#include "app/delete_commands.hpp"
#include "app/run.hpp"
#include "builds/game.hpp"
#include "builds/version_store.hpp"
#include "slots/live_save.hpp"
#include "slots/slot_store.hpp"
#include "ui/launcher_app.hpp"
#include "ui/main_window.hpp"

namespace mg {

void MainWindow::run_command() {
    if (game_running_) {
        kill_game();
        return;
    }
    run_mossgrove(app_.paths, app_.settings, saves_box_text(), versions_box_text(),
                  app_.interaction);
}

void MainWindow::delete_version_command() {
    delete_version(app_.paths, versions_box_text(), app_.interaction);
}

void MainWindow::delete_save_command() {
    delete_save(app_.paths, saves_box_text(), app_.interaction);
}

void MainWindow::save_command() {
    sync_live_save(app_.paths);
}

}  // namespace mg
