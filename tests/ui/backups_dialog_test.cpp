#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>
#include <atomic>
#include <map>
#include <thread>

#include "core/file_system.hpp"
#include "launcher_ui_fixture.hpp"
#include "slots/backup_folder.hpp"
#include "slots/marker.hpp"
#include "support/folder_trees.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The marker holds the slot's name, which differs between a backup and the slot restored from it.
// The map is taken by value, so the caller's copy keeps its marker.
std::map<std::string, std::string> without_marker(std::map<std::string, std::string> entries) {
    entries.erase(marker_file_name);
    return entries;
}

// The game played slot A past its last sync; then Run loads A again, which keeps the unsynced
// live save folder as a backup first.
class BackupsDialogTest : public LauncherUiTest {
  protected:
    void SetUp() override {
        LauncherUiTest::SetUp();
        use_game_live_folder(environment, 60000);
        const auto slot = folder.saves() / "A";
        fs::create_directories(slot);
        write_new_marker(slot, "A");
        write_text(slot / "file0", "synced");
        write_text(slot / "mossgrove.ini",
                   "[General]\nName=\"Wren\"\nLove=\"1.000000\"\nRoom=\"12.000000\"\n");
        // Entry by entry: mingw's std::filesystem refuses to copy a folder onto one that exists.
        // Under Wine the live save folder is the prefix's own, which an earlier test's game may
        // have written into.
        for (const auto& entry : fs::directory_iterator(slot)) {
            // This copies slot A's marker too, which is how the backup later still reads as slot
            // A.
            fs::copy(entry.path(), app.paths.live_save_folder / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        // From here the live folder differs from slot A in its save, its settings and one nested
        // file, so a backup made from the wrong folder cannot pass the comparison.
        write_text(app.paths.live_save_folder / "file0", "played on, never synced");
        write_text(app.paths.live_save_folder / "mossgrove.ini",
                   "[General]\nName=\"Wren\"\nLove=\"20.000000\"\nRoom=\"3.000000\"\n");
        write_text(app.paths.live_save_folder / "deep" / "file9", "nine");
        // The launcher starts after the game wrote these: they are no new save to sync.
        app.save_stamp = take_initial_stamp(app.paths);
        const auto game = folder.versions() / "B" / "MOSSGROVE.exe";
        fs::create_directories(game.parent_path());
        fs::copy_file(MG_STAND_IN_GAME, game);

        window = open_main_window(app);
        QApplication::processEvents();
        set_box("combobox_winmenu_saveslist", "A");
        set_box("combobox_winmenu_versionslist", "B");
        // Taken after the last write and before any run, because Run replaces the live folder; the
        // backup must equal this.
        live_before_run = tree_contents(app.paths.live_save_folder);
    }
    void TearDown() override {
        kill_game_if_running();
        LauncherUiTest::TearDown();
    }
    // The button's picture tells what a press would do: "picture_run_0" starts the game,
    // "picture_kill_0" stops it.
    QString run_picture() const {
        return find<QPushButton>("button_winmenu_start")->property("picture").toString();
    }
    void kill_game_if_running() {
        if (!processes_in(folder.paths().launcher_folder).empty()) {
            // The process can be there before the button has changed, and a press must not come
            // before the button offers the kill.
            if (wait_until([&] { return run_picture() == "picture_kill_0"; })) {
                click("button_winmenu_start");
            }
        }
    }
    // Makes the backup by running slot A, then kills the game and returns once the launcher is
    // idle, so that the caller can open the dialog at once.
    void run_slot_a() {
        ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));
        click("button_winmenu_start");
        ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }, 30s));
        ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_kill_0"; }));
        click("button_winmenu_start");
        // The watch syncs the slot just loaded once (its "file0" is new to it); the Backups
        // button ignores presses meanwhile.
        ASSERT_TRUE(wait_until([&] {
            // The stamp matching file0's modification time shows that the watch has taken in the
            // loaded save; the idle check shows that its sync has ended.
            return app.save_stamp.time == modification_time(app.paths.live_save_folder / "file0") &&
                   !window->busy_with_a_job();
        }));
    }
    // Gives null when the press opened nothing, as happens while a job runs.
    QWidget* open_backups() {
        click("button_winmenu_backups");
        const auto open = open_windows("win_backups");
        return open.empty() ? nullptr : open.back();
    }
    fs::path backups() const { return folder.paths().launcher_folder / "backups"; }

    ScopedEnvironment environment;
    MainWindow* window = nullptr;
    std::map<std::string, std::string> live_before_run;
};

TEST_F(BackupsDialogTest, ListsTheBackupOfARunAndRestoresItAsANewSlot) {
    run_slot_a();
    ASSERT_EQ(boxes.boxes().size(), 0u);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(backups())) {
        // The folder also holds order.txt, which is no backup.
        if (is_backup_name(entry.path().filename().string())) {
            made.push_back(entry.path().filename().string());
        }
    }
    ASSERT_EQ(made.size(), 1u);
    const std::string backup = made[0];
    EXPECT_EQ(tree_contents(backups() / backup), live_before_run);

    QWidget* dialog = open_backups();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>("list_backups");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list->topLevelItem(0);
    // Cut to whole seconds for QDateTime; the row shows local time to the minute.
    const auto made_at =
        std::chrono::duration_cast<std::chrono::seconds>(backup_time(backup)->time_since_epoch())
            .count();
    EXPECT_EQ(row->text(0), QDateTime::fromSecsSinceEpoch(made_at, QTimeZone::systemTimeZone())
                                .toString("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(row->text(1), "A");
    // Place and level come from the backup's own settings: Love "20.000000" shows as "Lv:20.0",
    // where the synced slot's "1.000000" would give another level.
    EXPECT_EQ(row->text(2), "Fernlight Bridge");
    EXPECT_EQ(row->text(3), "Name:Wren");
    EXPECT_EQ(row->text(4), "Lv:20.0");

    // Both are recorded after the run and before the restore, to show that restoring changes
    // neither the live folder nor slot A.
    const auto live_after_run = tree_contents(app.paths.live_save_folder);
    const auto slot_a = tree_contents(folder.saves() / "A");
    dialog->findChild<QLineEdit*>("entry_backups_name")->setText("Before the mill");
    dialog->findChild<QPushButton*>("button_backups_restore")->click();
    const auto slot = folder.saves() / "Before the mill";
    // The folder's existence alone is not enough: the job must have ended before the contents are
    // compared.
    ASSERT_TRUE(wait_until([&] { return fs::exists(slot) && !window->busy_with_a_job(); }));
    ASSERT_TRUE(wait_until([&] { return open_windows("win_backups").empty(); }));
    EXPECT_EQ(without_marker(tree_contents(slot)),
              without_marker(tree_contents(backups() / backup)));
    EXPECT_EQ(read_marker_name(slot), "Before the mill");
    EXPECT_EQ(read_marker_name(backups() / backup), "A");
    EXPECT_EQ(tree_contents(app.paths.live_save_folder), live_after_run);
    EXPECT_EQ(tree_contents(folder.saves() / "A"), slot_a);
    // The main window lists the new slot at once.
    EXPECT_NE(find<QComboBox>("combobox_winmenu_saveslist")->findText("Before the mill"), -1);
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(BackupsDialogTest, RestoreRefusesAsNewSaveDoesAndDeleteAsksFirst) {
    run_slot_a();
    // A QPointer turns null when its widget is deleted, so the loop below can tell a closed dialog
    // from an open one.
    QPointer<QWidget> dialog = open_backups();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>("list_backups");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The row carries the backup's folder name as user data; its visible text shows the time
    // instead.
    const std::string backup =
        list->topLevelItem(0)->data(0, Qt::UserRole).toString().toStdString();
    const auto saves_before = tree_contents(folder.saves());

    // Number of message boxes already dealt with; a larger count means that a new one has come.
    std::size_t seen = 0;
    // One name is taken, one holds a path separator and one ends in a dot.
    for (const char* typed : {"A", "a/b", "bad name."}) {
        SCOPED_TRACE(typed);
        boxes.answer({QMessageBox::No});  // no feedback
        dialog->findChild<QLineEdit*>("entry_backups_name")->setText(typed);
        dialog->findChild<QPushButton*>("button_backups_restore")->click();
        ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() > seen; }));
        seen = boxes.boxes().size();
        EXPECT_EQ(boxes.boxes().back().title, "An error has ocurred");
        // Lets a close that is already queued take effect before the dialog is checked.
        QApplication::processEvents();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("entry_backups_name")->text(), typed);
        EXPECT_EQ(tree_contents(folder.saves()), saves_before);
    }

    boxes.answer({QMessageBox::No});
    dialog->findChild<QPushButton*>("button_backups_delete")->click();
    ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() > seen; }));
    seen = boxes.boxes().size();
    EXPECT_EQ(boxes.boxes().back().title, "Are you sure ?");
    EXPECT_EQ(boxes.boxes().back().text, "Do you want to really forget this backup ? :)");
    // After No there is no event to wait for, so a deletion started by mistake gets time to show.
    run_events_for(100ms);
    EXPECT_TRUE(fs::exists(backups() / backup));
    EXPECT_EQ(list->topLevelItemCount(), 1);

    boxes.answer({QMessageBox::Yes});
    dialog->findChild<QPushButton*>("button_backups_delete")->click();
    ASSERT_TRUE(wait_until([&] { return list->topLevelItemCount() == 0; }));
    EXPECT_FALSE(fs::exists(backups() / backup));
    // The order file is left empty, not removed, once its last backup is gone.
    EXPECT_EQ(read_text(backups() / "order.txt"), "");

    // Nothing left to choose.
    boxes.answer({QMessageBox::Ok});
    dialog->findChild<QPushButton*>("button_backups_delete")->click();
    // `seen` was last set before the Yes question, which added a box itself. If it is 4, that
    // question made 5 and this refusal must make 6.
    ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() > seen + 1; }));
    EXPECT_EQ(boxes.boxes().back().title, "U stupid");
    EXPECT_EQ(boxes.boxes().back().text, "This backup don't exist");
    EXPECT_EQ(boxes.unexpected(), 0);
}

TEST_F(BackupsDialogTest, TheBackupsButtonIsIgnoredWhileAJobRuns) {
    // Atomic because the job's thread reads it while the test's thread sets it.
    std::atomic<bool> release{false};
    app.job_runner.run(
        "hold",
        [&](JobControl&) {
            while (!release) {
                std::this_thread::sleep_for(5ms);
            }
        },
        {}, [](JobEnd<Done>) {});
    ASSERT_TRUE(wait_until([&] { return window->busy_with_a_job(); }));
    click("button_winmenu_backups");
    // An ignored press gives no signal, so events run for a while before the check that nothing
    // opened.
    run_events_for(50ms);
    EXPECT_TRUE(open_windows("win_backups").empty());
    release = true;
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }));
    // The same press works once the job has ended, so it was the job that blocked the first one.
    click("button_winmenu_backups");
    EXPECT_EQ(open_windows("win_backups").size(), 1u);
}

}  // namespace
}  // namespace mg::testing
