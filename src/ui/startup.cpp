#include "ui/startup.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <exception>

#include "app/cloud_jobs.hpp"
#include "app/update_check.hpp"
#include "app/user_texts.hpp"
#include "builds/installer.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_share.hpp"
#include "slots/live_save_lock.hpp"
#include "slots/unfinished_copies.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/main_window.hpp"
#include "ui/splash.hpp"

namespace mg {
namespace {

// Stages 5 to 15; any failure here goes to the error report and ends the launcher. Returns
// false, having shown why, when another launcher already uses the live save folder.
bool bring_up(LauncherApp& app) {
    app.ui_root->hide();
    app.version = "v1.2";
    app.paths = resolve_launcher_paths();
    // Before anything is written, repaired or fetched: a second launcher must leave the first's
    // folders alone.
    auto claim = claim_live_save_folder(app.paths.live_save_folder);
    if (!claim) {
        app.interaction.inform(
            std::string(user_texts::already_running_title),
            user_texts::already_running_text(utf8_from_path(app.paths.live_save_folder)));
        return false;
    }
    app.live_save_lock = std::move(*claim);
    // The update check's request runs while the shipped files are read; its lines and its
    // question still come first, and a failure to read them is reported after it, as before.
    auto update = PendingUpdateCheck::start(app.settings);
    std::exception_ptr reading_failure;
    QImage loading_picture;
    try {
        // The shipped files are opened in the working directory, the launcher folder.
        app.room_table = load_room_table("rooms.json");
        app.pictures = load_button_pictures(app.paths.launcher_folder);
        loading_picture = load_splash_picture(app.paths.launcher_folder / "loading.png");
    } catch (...) {
        reading_failure = std::current_exception();
    }
    update.finish(app.version, app.interaction);
    if (reading_failure) {
        std::rethrow_exception(reading_failure);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    app.screen_width = screen.width();
    app.screen_height = screen.height();
    app.splash_window =
        create_splash_window(app.ui_root, app.screen_width, app.screen_height, loading_picture);
    finish_interrupted_copies(app.paths);
    try {
        clear_cloud_staging(app.paths);
    } catch (const LauncherError& failure) {
        console_error(std::string("cannot clear the cloud staging folder: ") + failure.what());
    }
    app.save_stamp = take_initial_stamp(app.paths);
    verification(app.paths);
    console_line("end of verification");
    // Newer versions of the slots from the player's other machines, before any Run (jobs run
    // one at a time). Without a remote, no job at all.
    if (cloud_sharing_on(app.paths, app.settings)) {
        app.job_runner.submit(
            make_cloud_look_job(app.paths, app.settings, Job::EndHandler<Done>()));
    }
    console_line("fenetre menu");
    QTimer::singleShot(0, app.splash_window.data(),
                       guarded(app, [&app] { open_main_window(app); }));
    return true;
}

// Failures escaping an event handler go to the launcher's report while it runs.
class ReportingTo {
  public:
    ReportingTo(LauncherApplication& application, LauncherApp& app) : application_(application) {
        application_.report_failures_to(&app);
    }
    ~ReportingTo() { application_.report_failures_to(nullptr); }
    ReportingTo(const ReportingTo&) = delete;
    ReportingTo& operator=(const ReportingTo&) = delete;

  private:
    LauncherApplication& application_;
};

}  // namespace

void prepare_launcher_process() {
    console_line("Creation du prossesus root");
}

bool start_launcher(LauncherApp& app) {
    bool brought_up = false;
    try {
        app.settings = settings_from_environment();
        brought_up = bring_up(app);
    } catch (const std::exception& failure) {
        report_failure(app, failure);
    }
    if (!brought_up) {
        delete app.ui_root.data();
    }
    return brought_up;
}

int run_launcher(LauncherApplication& application, LauncherApp& app) {
    const ReportingTo reporting(application, app);
    if (!start_launcher(app)) {
        return 1;
    }
    const int status = application.exec();
    delete app.ui_root.data();
    app.stop_work();
    return status;
}

}  // namespace mg
