#include "ui/startup.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "app/install_workers.hpp"
#include "builds/installer.hpp"
#include "core/console.hpp"
#include "core/launcher_paths.hpp"
#include "app/update_check.hpp"
#include "platform/media_backend.hpp"
#include "slots/unfinished_copies.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window.hpp"
#include "ui/pictures.hpp"
#include "ui/qt_interaction.hpp"
#include "ui/splash.hpp"

namespace mg {
namespace {

void choose_media_backend() {
    const auto backend = preferred_media_backend();
    if (backend && qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", QByteArray::fromStdString(*backend));
    }
}

// Stages 5 to 15; any failure here goes to the error report and ends the launcher.
void bring_up(LauncherState& state) {
    state.ui_root->hide();
    state.version = "v1.2";
    state.paths = resolve_launcher_paths();
    update_check(state.version, interaction(), state.settings);
    state.room_table = load_room_table("rooms.json");
    state.pictures = load_button_pictures();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    state.screen_width = screen.width();
    state.screen_height = screen.height();
    state.win_loading = create_win_loading(
        state.ui_root, state.screen_width, state.screen_height,
        QString::fromStdString((state.paths.launcher_folder / "loading.png").string()));
    finish_interrupted_copies(state.paths);
    state.save_stamp = take_initial_stamp(state.paths);
    verification(state.paths);
    console_line("end of verification");
    console_line("fenetre menu");
    QTimer::singleShot(0, state.win_loading.data(), guarded([] { start_win_menu(); }));
}

}  // namespace

bool start_launcher() {
    LauncherState& state = launcher();
    state.ui_root = new QWidget();
    state.ui_root->setObjectName("ui_root");
    try {
        state.settings = launcher_settings();
        bring_up(state);
    } catch (const std::exception& failure) {
        report_failure(failure);
        delete state.ui_root;
        return false;
    }
    return true;
}

int run_launcher(int argc, char** argv) {
    console_line("Creation du prossesus root");
    choose_media_backend();
    LauncherApplication application(argc, argv);
    if (!start_launcher()) {
        return 1;
    }
    const int status = application.exec();
    delete launcher().ui_root;
    stop_installs();
    return status;
}

}  // namespace mg
