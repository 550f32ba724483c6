// The Cloud dialog with real widgets against rclone's local backend (a plain folder as remote);
// a second launcher folder stands for the player's other machine.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <map>

#include "core/rclone.hpp"
#include "core/text_paths.hpp"
#include "launcher_ui_fixture.hpp"
#include "rclone_available.hpp"
#include "slots/cloud_share.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "support/folder_trees.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class CloudDialogTest : public LauncherUiTest {
  protected:
    void SetUp() override {
        LauncherUiTest::SetUp();
        remote_text = utf8_from_path(remote.path());
    }

    void add_slot(const LauncherPaths& paths, const std::string& name, const std::string& save) {
        create_slot(paths, name, false);
        write_text(join_name(paths.slots_folder, name) / "file0", save);
    }

    // Opens the Cloud dialog from the main window and waits for its first look to end.
    CloudDialog* open_dialog() {
        if (window == nullptr) {
            window = open_main_window(app);
            QApplication::processEvents();
        }
        click("button_winmenu_cloud");
        auto* dialog = find<CloudDialog>("win_cloud");
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
        }
        return dialog;
    }

    // The slots the dialog lists, with their states.
    std::map<std::string, std::string> states_shown() const {
        std::map<std::string, std::string> states;
        auto* list = find<QTreeWidget>("list_cloud_slots");
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            states[list->topLevelItem(row)->text(0).toStdString()] =
                list->topLevelItem(row)->text(1).toStdString();
        }
        return states;
    }

    void choose_slot(const char* slot) const {
        auto* list = find<QTreeWidget>("list_cloud_slots");
        const auto found = list->findItems(slot, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << slot;
        list->setCurrentItem(found.front());
    }

    TempFolder remote;
    std::string remote_text;
    MainWindow* window = nullptr;
};

// Each state the dialog can show, made by real pushes from this machine and another one.
TEST_F(CloudDialogTest, ListsEachSlotWithItsState) {
    SKIP_WITHOUT_RCLONE();
    app.settings.cloud_remote = remote_text;
    LauncherFolder other;
    const Rclone rclone("rclone", remote_text);
    const CloudShare here{app.paths, rclone, "LAPTOP-1"};
    const CloudShare there{other.paths(), rclone, "DESKTOP-7"};

    add_slot(app.paths, "never shared", "a");
    add_slot(app.paths, "in sync", "b");
    push_slot(here, "in sync");
    add_slot(app.paths, "played here", "c");
    push_slot(here, "played here");
    write_text(folder.saves() / "played here" / "file0", "c, played on");
    add_slot(app.paths, "played there", "d");
    push_slot(here, "played there");
    add_slot(app.paths, "played on both", "e");
    push_slot(here, "played on both");
    write_text(folder.saves() / "played on both" / "file0", "e, played on here");
    add_slot(other.paths(), "pushed elsewhere first", "f");
    push_slot(there, "pushed elsewhere first");
    add_slot(other.paths(), "only elsewhere", "g");
    push_slot(there, "only elsewhere");
    add_slot(app.paths, "pushed elsewhere first", "f, made here too");
    for (const char* slot : {"played there", "played on both"}) {
        auto versions = remote_versions(there, slot);
        ASSERT_EQ(versions.size(), 1u);
        pull_version(there, versions.front(), slot, false);
        write_text(other.saves() / slot / "file0", "played on there");
        write_text(other.saves() / slot / "mossgrove.ini",
                   "[General]\nName=\"Wren\"\nLove=\"20.000000\"\nRoom=\"3.000000\"\n");
        push_slot(there, slot);
    }

    ASSERT_NE(open_dialog(), nullptr);
    EXPECT_TRUE(find<QWidget>("frame_cloud_on")->isVisible());
    EXPECT_FALSE(find<QWidget>("frame_cloud_off")->isVisible());
    const std::map<std::string, std::string> expected = {
        {"never shared", "to upload"},
        {"in sync", "in sync"},
        {"played here", "to upload"},
        {"played there", "newer on the remote"},
        {"played on both", "conflict"},
        {"pushed elsewhere first", "conflict"},
        {"only elsewhere", "only on the remote"},
    };
    EXPECT_EQ(states_shown(), expected);

    // The chosen slot's versions, newest first, with the machine that made each.
    choose_slot("played there");
    auto* versions = find<QTreeWidget>("list_cloud_versions");
    ASSERT_EQ(versions->topLevelItemCount(), 2);
    EXPECT_EQ(versions->topLevelItem(0)->text(1), "DESKTOP-7");
    EXPECT_EQ(versions->topLevelItem(1)->text(1), "LAPTOP-1");
    // Each version's place, name and level, from its own game settings file; none without one.
    EXPECT_EQ(versions->topLevelItem(0)->text(2), "Fernlight Bridge");
    EXPECT_EQ(versions->topLevelItem(0)->text(3), "Name:Wren");
    EXPECT_EQ(versions->topLevelItem(0)->text(4), "Lv:20.0");
    EXPECT_EQ(versions->topLevelItem(1)->text(3), "");
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

// Push on this machine, then Pull on the other one, both through the dialog.
TEST_F(CloudDialogTest, PushThenPullGivesTheSlotOnAnotherLauncherFolder) {
    SKIP_WITHOUT_RCLONE();
    app.settings.cloud_remote = remote_text;
    add_slot(app.paths, "A", "the save of A");
    write_text(folder.saves() / "A" / "sub" / "file9", "nine");

    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(states_shown(), (std::map<std::string, std::string>{{"A", "to upload"}}));
    choose_slot("A");
    click("button_cloud_push");
    EXPECT_TRUE(find<QProgressBar>("progressbar_cloud_busy")->isVisible());
    ASSERT_TRUE(wait_until(
        [&] {
            return states_shown().count("A") &&
                   !find<QProgressBar>("progressbar_cloud_busy")->isVisible() &&
                   states_shown().at("A") == "in sync";
        },
        20s));
    // What the push sent stays shown once the dialog has looked again: both files, no more.
    EXPECT_TRUE(find<QLabel>("label_cloud_status")->text().contains("Pushed A: 2 files"))
        << find<QLabel>("label_cloud_status")->text().toStdString();
    delete dialog;

    // The other machine: another launcher folder, the same remote.
    LauncherFolder other;
    other.add_shipped_files();
    delete window;
    window = nullptr;
    app.paths = other.paths();
    dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    // A machine without the slot sees it on the remote, to pull.
    EXPECT_EQ(states_shown(), (std::map<std::string, std::string>{{"A", "only on the remote"}}));
    choose_slot("A");
    EXPECT_EQ(find<QLineEdit>("entry_cloud_name")->text(), "A") << "pulled under its own name";
    find<QLineEdit>("entry_cloud_name")->clear();
    // A slot of the same name is there already, so the pull goes under a new name.
    add_slot(app.paths, "A", "another play-through");
    dialog->look_again();
    ASSERT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
    EXPECT_EQ(states_shown().at("A"), "conflict");
    choose_slot("A");
    find<QLineEdit>("entry_cloud_name")->setText("A from the laptop");
    click("button_cloud_pull");
    ASSERT_TRUE(wait_until(
        [&] { return dialog->idle() && states_shown().count("A from the laptop"); }, 20s));
    EXPECT_EQ(read_text(other.saves() / "A from the laptop" / "file0"), "the save of A");
    EXPECT_TRUE(
        find<QLabel>("label_cloud_status")->text().endsWith("Pulled into A from the laptop."));
    EXPECT_EQ(read_text(other.saves() / "A from the laptop" / "sub" / "file9"), "nine");
    EXPECT_EQ(read_marker_name(other.saves() / "A from the laptop"), "A from the laptop");
    // The remote holds it under its old name only: a push would share it under the new one.
    EXPECT_EQ(states_shown().at("A from the laptop"), "to upload");
    EXPECT_EQ(read_text(other.saves() / "A" / "file0"), "another play-through");
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

// A long push fills the bar and says how much has gone while it runs.
TEST_F(CloudDialogTest, ALongPushShowsHowFarItHasCome) {
    SKIP_WITHOUT_RCLONE();
    app.settings.cloud_remote = remote_text;
    add_slot(app.paths, "A", std::string(3 * 1024 * 1024, 'a'));
    ScopedEnvironment environment;
    environment.set("RCLONE_BWLIMIT", "2M");  // slow enough to be seen on the way

    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    choose_slot("A");
    click("button_cloud_push");
    auto* bar = find<QProgressBar>("progressbar_cloud_busy");
    auto* status = find<QLabel>("label_cloud_status");
    ASSERT_TRUE(wait_until(
        [&] { return bar->maximum() > 0 && bar->value() > 0 && bar->value() < bar->maximum(); },
        20s))
        << "the bar never showed a part of the push";
    EXPECT_TRUE(status->text().startsWith("Pushing A... ")) << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(" of 3.0 MB")) << status->text().toStdString();
    ASSERT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(status->text().contains("Pushed A: 1 files, 3.0 MB sent"))
        << status->text().toStdString();
}

// A taken or bad name is refused at once, as New save refuses it; nothing is pulled.
TEST_F(CloudDialogTest, PullRefusesATakenName) {
    SKIP_WITHOUT_RCLONE();
    app.settings.cloud_remote = remote_text;
    add_slot(app.paths, "A", "pushed");
    add_slot(app.paths, "B", "kept");
    push_slot(CloudShare{app.paths, Rclone("rclone", remote_text), "LAPTOP-1"}, "A");

    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    choose_slot("A");
    find<QLineEdit>("entry_cloud_name")->setText("B");
    click("button_cloud_pull");
    ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() == 1; }));
    EXPECT_EQ(boxes.boxes().front().title, "An error has ocurred");
    EXPECT_TRUE(dialog->idle());
    EXPECT_EQ(read_text(folder.saves() / "B" / "file0"), "kept");
    EXPECT_EQ(list_slots(app.paths).size(), 2u);
    EXPECT_FALSE(find<QWidget>("win_cloud")->isHidden()) << "the dialog stays open with its input";
    EXPECT_EQ(find<QLineEdit>("entry_cloud_name")->text(), "B");
}

// rclone's failures, for what the player asked for, go to the error report; the dialog stays.
TEST_F(CloudDialogTest, RcloneFailuresGoToTheErrorReport) {
    SKIP_WITHOUT_RCLONE();
    app.settings.cloud_remote = remote_text;
    add_slot(app.paths, "A", "a");
    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    choose_slot("A");

    // The program goes missing between the look and the push.
    app.settings.rclone = utf8_from_path(remote.path() / "no-such-rclone");
    click("button_cloud_push");
    ASSERT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().back().title, "An error has ocurred");
    EXPECT_NE(boxes.boxes().back().text.find("cannot run rclone"), std::string::npos)
        << boxes.boxes().back().text;
    EXPECT_EQ(find<QLabel>("label_cloud_status")->text(), "Push of A failed.");
    EXPECT_FALSE(find<QProgressBar>("progressbar_cloud_busy")->isVisible());
    EXPECT_FALSE(fs::exists(remote.path() / "slots"));

    // And a look with it: the dialog says it could not look.
    dialog->look_again();
    ASSERT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(find<QLabel>("label_cloud_status")->text(), "Could not look at the remote.");
    EXPECT_FALSE(find<QWidget>("win_cloud")->isHidden());
}

// Without a remote the dialog says how to choose one, and Choose writes the launcher folder's
// setting; the dialog then shows the remote's slots.
TEST_F(CloudDialogTest, WithoutARemoteChooseWritesTheSetting) {
    SKIP_WITHOUT_RCLONE();
    ScopedEnvironment environment;
    // An rclone configuration of its own, so the list holds exactly what the test put there.
    const fs::path config = remote.path() / "rclone.conf";
    write_text(config, "[shared-drive]\ntype = local\n");
    environment.set("RCLONE_CONFIG", utf8_from_path(config));
    add_slot(app.paths, "A", "a");

    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(find<QWidget>("frame_cloud_on")->isVisible());
    EXPECT_TRUE(find<QWidget>("frame_cloud_off")->isVisible());
    EXPECT_TRUE(find<QLabel>("label_cloud_off")->text().contains("rclone config"));
    auto* remotes = find<QListWidget>("list_cloud_remotes");
    ASSERT_EQ(remotes->count(), 1);
    EXPECT_EQ(remotes->item(0)->text(), "shared-drive:");
    remotes->setCurrentRow(0);
    EXPECT_EQ(find<QLineEdit>("entry_cloud_remote")->text(), "shared-drive:");

    const std::string shared = "shared-drive:" + utf8_from_path(remote.path() / "slots here");
    find<QLineEdit>("entry_cloud_remote")->setText(QString::fromStdString(shared));
    click("button_cloud_choose");
    ASSERT_TRUE(wait_until([&] { return dialog->idle(); }, 20s));
    EXPECT_EQ(read_text(folder.paths().launcher_folder / "cloud-remote.txt"), shared + "\n");
    EXPECT_TRUE(find<QWidget>("frame_cloud_on")->isVisible());
    EXPECT_EQ(states_shown(), (std::map<std::string, std::string>{{"A", "to upload"}}));
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

}  // namespace
}  // namespace mg::testing
