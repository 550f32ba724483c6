/*
 * Carries out the button commands of the main window. Deletes are called directly, while a load or
 * a save goes to the job runner. For those, jobs_in_flight_ goes up before the job is handed over
 * and down in its end handler, which keeps busy_with_a_job() true until the end has been handled.
 */
#include <QPointer>
#include <exception>

#include "app/delete_commands.hpp"
#include "app/run.hpp"
#include "builds/game.hpp"
#include "builds/version_store.hpp"
#include "slots/live_save.hpp"
#include "slots/slot_store.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/main_window.hpp"

namespace mg {
bool MainWindow::busy_with_a_job() const {
    return jobs_in_flight_ > 0 || app_.job_runner.busy();
}

void MainWindow::run_command() {
    // Tested before the busy check, so that a kill gets through while a job runs.
    if (game_running_) {
        kill_game();
        return;
    }
    // One load at a time, never on top of a sync: the press is ignored meanwhile.
    if (busy_with_a_job()) {
        return;
    }
    ++jobs_in_flight_;
    // The window may be gone when the job ends; the failure report and the start cue need only the
    // app.
    auto on_end = [&app = app_, window = QPointer<MainWindow>(this)](JobEnd<Done> end) {
        if (window) {
            --window->jobs_in_flight_;
        }
        if (end.failed()) {
            report_job_failure(app, end);
            return;
        }
        announce_game_start(app.interaction);
    };
    app_.job_runner.submit(make_run_job(app_.paths, app_.settings, saves_box_text(),
                                        versions_box_text(), {},
                                        app_.job_runner.here(Job::EndHandler<Done>(on_end))));
}

void MainWindow::delete_version_command() {
    delete_version(app_.paths, versions_box_text(), app_.interaction);
}

void MainWindow::delete_save_command() {
    delete_save(app_.paths, saves_box_text(), app_.interaction);
}

void MainWindow::save_command() {
    ++jobs_in_flight_;
    // The job takes its own copy of the paths and so does not read app_ while it runs.
    app_.job_runner.run(
        "save", [paths = app_.paths](JobControl&) { sync_live_save(paths); }, {},
        [&app = app_, window = QPointer<MainWindow>(this)](JobEnd<Done> end) {
            if (window) {
                --window->jobs_in_flight_;
            }
            report_job_failure(app, end);
        });
}

}  // namespace mg
