/*
 * Sets up a launcher without its start-up: a folder with the shipped files, a fixed screen size
 * and app fields filled in directly. Waiting is done by polling while the event loop turns, so
 * work queued for the UI thread goes on during a wait.
 */
#include "launcher_ui_fixture.hpp"

#include <QPushButton>
#include <QThread>

#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"
#include "ui/pictures.hpp"

namespace mg::testing {

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a full core when there are no events.
        QThread::msleep(5);
    }
    return true;
}

void run_events_for(std::chrono::milliseconds duration) {
    // The condition never holds, so the wait lasts the whole duration and its false result means
    // nothing.
    wait_until([] { return false; }, duration);
}

void LauncherUiTest::SetUp() {
    folder.add_shipped_files();
    const auto& shipped = folder.paths().launcher_folder;
    app.version = "v1.2";
    app.paths = folder.paths();
    app.settings = LauncherSettings{};
    app.room_table = load_room_table(shipped / "rooms.json");
    app.pictures = load_button_pictures(shipped);
    app.screen_width = 1920;
    app.screen_height = 1080;
    // Taken last, because the stamp is made from the paths set above.
    app.save_stamp = take_initial_stamp(app.paths);
}

void LauncherUiTest::TearDown() {
    // Deleting the root deletes its child windows, so none is left open for the next test.
    delete app.ui_root.data();
    QApplication::processEvents();
}

void LauncherUiTest::use_game_live_folder(ScopedEnvironment& environment, int every_ms) {
    LauncherPaths& paths = app.paths;
    paths.system_drive = game_drive.drive();
    paths.username = login_name();
    // The drive and user name must be set first, since the folder is built from them.
    paths.live_save_folder = live_save_folder(paths.system_drive, paths.username);
    std::filesystem::create_directories(paths.live_save_folder);
    environment.set("SystemDrive", paths.system_drive);
    environment.set("MOSSGROVE_STAND_IN_SAVE_EVERY_MS", std::to_string(every_ms));
    // A game left behind by a failed test ends by itself.
    environment.set("MOSSGROVE_STAND_IN_RUN_FOR_MS", "60000");
    // The stamp from SetUp belonged to the earlier live folder, so it is taken again.
    app.save_stamp = take_initial_stamp(paths);
}

void LauncherUiTest::click(const char* name) const {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    // QPushButton::click() also works on a hidden button, which a player could not press, so
    // visibility is required first.
    ASSERT_TRUE(button->isVisible()) << name;
    button->click();
}

std::vector<QWidget*> LauncherUiTest::open_windows(const char* name) const {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            windows.push_back(widget);
        }
    }
    return windows;
}

}  // namespace mg::testing
