#include "launcher_ui_fixture.hpp"

#include <QPushButton>
#include <QThread>

#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"
#include "ui/pictures.hpp"

namespace mg::testing {

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void run_events_for(std::chrono::milliseconds duration) {
    wait_until([] { return false; }, duration);
}

void LauncherUiTest::SetUp() {
    folder.add_shipped_files();
    previous_directory_ = std::filesystem::current_path();
    // Start-up opens the shipped files by their bare names in the launcher folder.
    std::filesystem::current_path(folder.paths().launcher_folder);
    LauncherState& state = launcher();
    state.ui_root = new QWidget();
    state.ui_root->setObjectName("ui_root");
    state.version = "v1.2";
    state.paths = folder.paths();
    state.settings = LauncherSettings{};
    state.room_table = load_room_table("rooms.json");
    state.pictures = load_button_pictures();
    state.screen_width = 1920;
    state.screen_height = 1080;
    state.save_stamp = take_initial_stamp(state.paths);
}

void LauncherUiTest::TearDown() {
    delete launcher().ui_root;
    QApplication::processEvents();
    std::filesystem::current_path(previous_directory_);
}

void LauncherUiTest::use_game_live_folder(ScopedEnvironment& environment, int every_ms) {
    LauncherPaths& paths = launcher().paths;
    paths.username = login_name();
    paths.live_save_folder = live_save_folder(paths.system_drive, paths.username);
    std::filesystem::create_directories(paths.live_save_folder);
    environment.set("SystemDrive", paths.system_drive);
    environment.set("MOSSGROVE_STAND_IN_SAVE_EVERY_MS", std::to_string(every_ms));
    // A game left behind by a failed test ends by itself.
    environment.set("MOSSGROVE_STAND_IN_RUN_FOR_MS", "60000");
    launcher().save_stamp = take_initial_stamp(paths);
}

void LauncherUiTest::click(const char* name) const {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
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
