#include "launcher_ui_fixture.hpp"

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
    std::filesystem::current_path(folder.paths().var_launcher_path);
    LauncherState& state = launcher();
    state.ui_root = new QWidget();
    state.ui_root->setObjectName("ui_root");
    state.version = "v1.2";
    state.paths = folder.paths();
    state.settings = LauncherSettings{};
    state.list_number_to_rooms = load_room_table("rooms.json");
    state.pictures = load_button_pictures();
    state.screen_width = 1920;
    state.screen_height = 1080;
    state.last_time_save = take_initial_stamp(state.paths);
}

void LauncherUiTest::TearDown() {
    delete launcher().ui_root;
    QApplication::processEvents();
    std::filesystem::current_path(previous_directory_);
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
