/*
 * Clicks the main window's buttons and checks the results on disk, in the message boxes and among
 * the running processes. The fixture opens the window; a test then prepares slot and version
 * folders, types names into the drop-down boxes and clicks. Long work runs as a job beside the
 * event loop, so the tests wait for a visible result or for the job to end before they read the
 * copied files. The start button either runs or kills the game, and its "picture" property shows
 * which of the two applies.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "console_capture.hpp"
#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;

class MainWindowButtonsTest : public LauncherUiTest {
  protected:
    // The base goes first, since it fills the application object that the window is built from.
    void SetUp() override {
        LauncherUiTest::SetUp();
        window = open_main_window(app);
        QApplication::processEvents();
    }
    QString run_picture() const {
        return find<QPushButton>("button_winmenu_start")->property("picture").toString();
    }

    MainWindow* window = nullptr;
};

// Row order matters. The "No" row must leave slot A in place, and the row after it proves that: on
// A it has to get the question again, not "This save don't exist".
TEST_F(MainWindowButtonsTest, DeleteButtonsRefuseMissingNamesAndAskBeforeRemoving) {
    std::filesystem::create_directories(folder.saves() / "A");
    std::filesystem::create_directories(folder.versions() / "B");
    const struct {
        const char* button;
        const char* box;
        const char* typed;
        QMessageBox::StandardButton answer;  // Ok: an information box
        const char* title;
        const char* text;
        std::filesystem::path removed;  // empty: nothing may go
    } cases[] = {
        {"button_winmenu_deletesave",
         "combobox_winmenu_saveslist",
         "Save",
         QMessageBox::Ok,
         "U stupid",
         "This save don't exist",
         {}},
        {"button_winmenu_deleteversion",
         "combobox_winmenu_versionslist",
         "Version",
         QMessageBox::Ok,
         "U stupid",
         "This version don't exist",
         {}},
        {"button_winmenu_deletesave",
         "combobox_winmenu_saveslist",
         "A",
         QMessageBox::No,
         "Are you sure ?",
         "Do you want to really reset this timeline ? :)",
         {}},
        {"button_winmenu_deletesave", "combobox_winmenu_saveslist", "A", QMessageBox::Yes,
         "Are you sure ?", "Do you want to really reset this timeline ? :)", folder.saves() / "A"},
        {"button_winmenu_deleteversion", "combobox_winmenu_versionslist", "B", QMessageBox::Yes,
         "Are you sure ?", "Do you want to realy end now ?", folder.versions() / "B"},
    };
    // Number of boxes recorded before the row, so a larger count means that this row's click has
    // opened its box.
    std::size_t seen = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.button) + " " + row.typed);
        // Queued before the click, because the box may open and be answered within click() itself.
        boxes.answer({row.answer});
        set_box(row.box, row.typed);
        click(row.button);
        ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() > seen; }));
        seen = boxes.boxes().size();
        EXPECT_EQ(boxes.boxes().back().title, row.title);
        EXPECT_EQ(boxes.boxes().back().text, row.text);
        if (!row.removed.empty()) {
            EXPECT_FALSE(std::filesystem::exists(row.removed));
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder.versions()));
    // The five rows queue five answers, so a sixth box would find none left and be counted here.
    EXPECT_EQ(boxes.unexpected(), 0);
}

TEST_F(MainWindowButtonsTest, SaveButtonCopiesTheLiveFolderIntoTheSlotItsMarkerNames) {
    std::filesystem::create_directories(folder.saves() / "A");
    write_text(folder.live() / marker_file_name, "[Info]\nname = A\n");
    write_text(folder.live() / "file9", "by hand");
    // Names another slot on purpose: the marker in the live folder decides, so the copy must land
    // in A and no folder "Other" may appear.
    set_box("combobox_winmenu_saveslist", "Other");
    click("button_winmenu_save");
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "by hand");
    EXPECT_FALSE(std::filesystem::exists(folder.saves() / "Other"));
    EXPECT_TRUE(open_windows("win_save").empty());
}

TEST_F(MainWindowButtonsTest, RunTurnsIntoKillWhileTheGameRunsAndBackAfterKill) {
    ScopedEnvironment environment;
    use_game_live_folder(environment, 100);
    std::filesystem::create_directories(folder.saves() / "A");
    write_new_marker(folder.saves() / "A", "A");
    const auto game = folder.versions() / "B" / "MOSSGROVE.exe";
    std::filesystem::create_directories(game.parent_path());
    std::filesystem::copy_file(MG_STAND_IN_GAME, game);
    set_box("combobox_winmenu_saveslist", "A");
    set_box("combobox_winmenu_versionslist", "B");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));

    click("button_winmenu_start");
    const auto launcher_folder = folder.paths().launcher_folder;
    ASSERT_TRUE(wait_until([&] { return !processes_in(launcher_folder).empty(); }));
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_kill_0"; }));
    // The game's saves reach the slot through the watch step.
    ASSERT_TRUE(wait_until(
        [&] { return std::filesystem::exists(folder.saves() / "A" / "mossgrove.ini"); }));

    click("button_winmenu_start");
    // No wait here: the game must be gone by the time click() returns. Only the picture may follow
    // later.
    EXPECT_TRUE(processes_in(launcher_folder).empty());
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(MainWindowButtonsTest, WindowKeepsAnsweringWhileRunLoadsALargeSlotAndIgnoresASecondRun) {
    ScopedEnvironment environment;
    use_game_live_folder(environment, 60000);
    const auto slot = folder.saves() / "Big";
    std::filesystem::create_directories(slot);
    write_new_marker(slot, "Big");
    // Large enough that the load lasts well beyond a few event-loop turns.
    const std::string piece(1 << 20, 'm');
    constexpr int pieces = 160;
    for (int i = 0; i < pieces; ++i) {
        write_text(slot / ("part" + std::to_string(i)), piece);
    }
    const auto game = folder.versions() / "B" / "MOSSGROVE.exe";
    std::filesystem::create_directories(game.parent_path());
    std::filesystem::copy_file(MG_STAND_IN_GAME, game);
    set_box("combobox_winmenu_saveslist", "Big");
    set_box("combobox_winmenu_versionslist", "B");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));

    ConsoleCapture console;
    int beats_during_load = 0;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    // A beat needs a turn of the UI event loop, so beats counted while a job runs show that the
    // load does not block the window.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (app.jobs.running()) {
            ++beats_during_load;
        }
    });
    heartbeat.start();

    click("button_winmenu_start");
    // Also stops when the job ends, so a load that is over too soon fails on the next line without
    // using up the time limit.
    ASSERT_TRUE(wait_until([&] { return beats_during_load >= 3 || !window->busy_with_a_job(); }));
    ASSERT_GE(beats_during_load, 3) << "the UI thread stood still while the slot was loaded";
    // The second press has to fall inside the load; once the game runs, the same button kills it.
    ASSERT_TRUE(app.jobs.running()) << "the load ended before the second press";
    click("button_winmenu_start");
    // The slot holds 160 files of 1 MiB, and copying them may outlast the default limit of 5
    // seconds.
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }, 60s));
    heartbeat.stop();

    const std::string text = console.text();
    const std::string loading = "jeux lancer sur la save (Big)";
    std::size_t loads = 0;
    // Two hits would mean that the second press started another load. Searching on from at + 1
    // steps past the hit just counted.
    for (auto at = text.find(loading); at != std::string::npos; at = text.find(loading, at + 1)) {
        ++loads;
    }
    EXPECT_EQ(loads, 1u) << text;
    const auto launcher_folder = folder.paths().launcher_folder;
    EXPECT_EQ(processes_in(launcher_folder).size(), 1u);
    // Read through app.paths, because use_game_live_folder has moved the live folder. With 160
    // pieces this is part159, the last one written to the slot.
    EXPECT_EQ(read_text(app.paths.live_save_folder / ("part" + std::to_string(pieces - 1))), piece);
    EXPECT_EQ(boxes.boxes().size(), 0u);

    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_kill_0"; }));
    // Ends the game, so that no process outlives the test and its temporary folder.
    click("button_winmenu_start");
    EXPECT_TRUE(processes_in(launcher_folder).empty());
}

}  // namespace
}  // namespace mg::testing
