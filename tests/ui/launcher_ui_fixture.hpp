#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher_folder.hpp"
#include "test_system_drive.hpp"
#include "message_box_answerer.hpp"
#include "platform/stand_in_game.hpp"
#include "ui/launcher_app.hpp"

namespace mg::testing {

// Lets the event loop run until `condition` holds or `limit` has passed; returns the condition.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(5));
// Lets the event loop run for `duration`.
void run_events_for(std::chrono::milliseconds duration);

// A launcher as start-up leaves it before the main window: a temporary launcher folder with the
// shipped files, and an application object of its own with its pictures and room table loaded,
// a hidden UI root and a 1920 x 1080 screen. Message boxes are answered by `boxes`. Tear-down
// destroys every window.
class LauncherUiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename Widget>
    Widget* find(const char* name) const {
        return app.ui_root ? app.ui_root->findChild<Widget*>(name) : nullptr;
    }
    // Moves the live save folder to where the stand-in game finds it (the real login name under
    // the temporary drive) and points the game there; its saves come `every_ms` apart.
    void use_game_live_folder(ScopedEnvironment& environment, int every_ms);
    // Types `text` into the drop-down box `name`, as a user would.
    void set_box(const char* name, const char* text) const {
        find<QComboBox>(name)->lineEdit()->setText(text);
    }
    // Clicks the button `name` of the first window that has one, as a user would.
    void click(const char* name) const;
    // Every window of `name` that is still open.
    std::vector<QWidget*> open_windows(const char* name) const;

    LauncherFolder folder;
    // The drive of the game's live save folder (use_game_live_folder).
    TestSystemDrive game_drive{folder.root() / "drive_c"};
    MessageBoxAnswerer boxes{{}, QMessageBox::No};
    LauncherApp app;
};

}  // namespace mg::testing
