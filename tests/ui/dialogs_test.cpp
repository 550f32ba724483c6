/*
 * Opens the launcher's new and rename dialogs through the main window's buttons, fills them in,
 * presses their confirm button and checks the folders on disk. Several dialogs can be open at once
 * and share widget names, so a dialog is found by comparing the open windows before and after the
 * click, and its fields are looked up inside it. Message boxes are collected by the fixture, which
 * lets a test require either none or one more than before.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "console_capture.hpp"
#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

class DialogsTest : public LauncherUiTest {
  protected:
    // The main window must be shown before a test starts, because click() insists that the button
    // is visible.
    void SetUp() override {
        LauncherUiTest::SetUp();
        open_main_window(app);
        QApplication::processEvents();
    }
    // Opens one more dialog of `window_name` with the main window's button `button`.
    QWidget* open(const char* button, const char* window_name) {
        // The windows already open are remembered, so a second or third dialog of the same name
        // can be told from the earlier ones. With two win_newsave open, the click makes three and
        // the one absent from the first list is returned. No events are run after the click, so
        // the dialog has to appear during the click itself.
        const auto before = open_windows(window_name);
        click(button);
        for (QWidget* window : open_windows(window_name)) {
            if (std::find(before.begin(), before.end(), window) == before.end()) {
                return window;
            }
        }
        ADD_FAILURE() << "no new " << window_name;
        return nullptr;
    }
    template <typename Widget>
    static Widget* in(QWidget* dialog, const char* name) {
        // The search starts at the dialog, not at the application, because two open dialogs of one
        // kind hold children with equal names.
        auto* widget = dialog->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A QPointer turns null when its widget is deleted, so a dialog counts as closed whether it
    // was hidden or destroyed.
    static bool is_open(const QPointer<QWidget>& dialog) {
        return !dialog.isNull() && dialog->isVisible();
    }
};

TEST_F(DialogsTest, DialogsOpenInTheMiddleOfTheScreenWithTheirStartTexts) {
    // This test makes no folders with these names: the rename titles below follow the text in the
    // boxes.
    set_box("combobox_winmenu_versionslist", "Old build");
    set_box("combobox_winmenu_saveslist", "Old slot");
    ConsoleCapture console;
    const struct {
        const char* button;
        const char* window;
        const char* title;
    } cases[] = {
        {"button_winmenu_newversion", "win_newversion", "New version"},
        {"button_winmenu_newsave", "win_newsave", "New save"},
        {"button_winmenu_renameversion", "win_renameversion", "Rename version Old build"},
        {"button_winmenu_renamesave", "win_renamesave", "Rename save Old slot"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.window);
        QWidget* dialog = open(row.button, row.window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.title);
        // The fixture's screen is 1920 by 1080, so its middle is (960, 540). Half of the 400 by
        // 250 dialog is taken off, which puts the corner at (760, 415).
        EXPECT_EQ(dialog->geometry(), QRect(960 - 200, 540 - 125, 400, 250));
        // Equal minimum and maximum sizes mean that the player cannot resize the dialog.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        // As children of the root widget, the dialogs are deleted with it in the fixture's
        // TearDown.
        EXPECT_EQ(dialog->parentWidget(), app.ui_root.data());
        EXPECT_FALSE(dialog->isModal());
    }
    // The two rename dialogs print one line each, in the order they were opened and with a
    // trailing space. The two new dialogs print nothing, or this exact comparison would fail.
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"start version rename win ", "start save rename win "}));

    // The four dialogs are still open, one of each name, so front() is the one the loop opened.
    QWidget* version = open_windows("win_newversion").front();
    EXPECT_EQ(in<QLineEdit>(version, "entry_newversion_name")->text(), "Name of new version");
    auto* tags = in<QComboBox>(version, "combobox_newversion_tag");
    EXPECT_TRUE(tags->isEditable());
    EXPECT_EQ(tags->currentText(), "v1.08");
    QStringList offered;
    for (int i = 0; i < tags->count(); ++i) {
        offered.push_back(tags->itemText(i));
    }
    // The order counts as well as the contents, and the first entry is also the text the box
    // starts with.
    EXPECT_EQ(offered, (QStringList{"v1.08", "v1.06", "v1.001", "v1.00", "201406TEST18",
                                    "DEMO20130608", "DEMO20130523"}));
    auto* install = in<QPushButton>(version, "button_newversion_install");
    EXPECT_EQ(install->iconSize(), QSize(75, 25));
    EXPECT_TRUE(install->text().isEmpty());

    QWidget* save = open_windows("win_newsave").front();
    EXPECT_EQ(in<QLineEdit>(save, "entry_newsave_name")->text(), "name");
    EXPECT_FALSE(in<QCheckBox>(save, "checkbox_newsave_import")->isChecked());
    EXPECT_EQ(in<QCheckBox>(save, "checkbox_newsave_import")->text(), "importer actual save");
    EXPECT_EQ(in<QPushButton>(save, "button_newsave_ok")->text(), "Ok");
    EXPECT_EQ(in<QLabel>(save, "label_newsave_title")->font().pointSize(), 20);

    // Both rename dialogs use the same names for their inner widgets, so one set of checks serves
    // for the two.
    for (const char* name : {"win_renameversion", "win_renamesave"}) {
        QWidget* rename = open_windows(name).front();
        EXPECT_TRUE(in<QLineEdit>(rename, "entry_rename_name")->text().isEmpty()) << name;
        auto* frame = in<QWidget>(rename, "frame_rename");
        // A margin of 5 on each side leaves 400 - 10 = 390 by 250 - 10 = 240.
        EXPECT_EQ(frame->geometry(), QRect(5, 5, 390, 240)) << name;
        EXPECT_EQ(in<QLabel>(rename, "label_rename_title")->text(), "Rename") << name;
    }
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(DialogsTest, NewSaveOkCreatesTheSlotRefreshesAtOnceAndClosesOnlyItsOwnDialog) {
    // Three dialogs of one kind are open together, to show that confirming one reads its own field
    // and leaves the others and their text alone.
    QPointer<QWidget> first = open("button_winmenu_newsave", "win_newsave");
    QPointer<QWidget> second = open("button_winmenu_newsave", "win_newsave");
    QPointer<QWidget> untouched = open("button_winmenu_newsave", "win_newsave");
    in<QLineEdit>(first, "entry_newsave_name")->setText("First");
    in<QLineEdit>(second, "entry_newsave_name")->setText("Second");

    in<QPushButton>(first, "button_newsave_ok")->click();
    EXPECT_TRUE(std::filesystem::is_directory(folder.saves() / "First"));
    EXPECT_EQ(read_marker_name(folder.saves() / "First"), "First");
    EXPECT_FALSE(std::filesystem::exists(folder.saves() / "Second"));
    // The immediate refresh already lists it.
    EXPECT_NE(find<QComboBox>("combobox_winmenu_saveslist")->findText("First"), -1);
    QApplication::processEvents();
    EXPECT_FALSE(is_open(first));
    ASSERT_TRUE(is_open(second));
    EXPECT_EQ(in<QLineEdit>(second, "entry_newsave_name")->text(), "Second");

    // Pressing Ok without touching anything makes the slot "name".
    in<QPushButton>(untouched, "button_newsave_ok")->click();
    EXPECT_TRUE(std::filesystem::is_directory(folder.saves() / "name"));
    // The distance to the end iterator is the number of entries in the folder: a slot made without
    // the import box holds exactly one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.saves() / "name"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(DialogsTest, ImportBoxCopiesTheLiveFolderOnlyWhenOkIsPressed) {
    // The live file exists before the dialog opens, so ticking the box would already have
    // something to copy. The slot must still be absent until Ok is pressed.
    write_text(folder.live() / "file0", "live progress");
    QWidget* dialog = open("button_winmenu_newsave", "win_newsave");
    in<QLineEdit>(dialog, "entry_newsave_name")->setText("Imported");
    in<QCheckBox>(dialog, "checkbox_newsave_import")->click();
    EXPECT_FALSE(std::filesystem::exists(folder.saves() / "Imported"));
    in<QPushButton>(dialog, "button_newsave_ok")->click();
    EXPECT_EQ(read_text(folder.saves() / "Imported" / "file0"), "live progress");
    EXPECT_EQ(read_marker_name(folder.saves() / "Imported"), "Imported");
}

TEST_F(DialogsTest, FailedOperationLeavesTheDialogOpenWithTheInput) {
    // These folders are the obstacles for the rows below: "Taken" blocks a new save of that name,
    // and with B selected, renaming the version to C meets a folder that exists.
    std::filesystem::create_directories(folder.saves() / "Taken");
    std::filesystem::create_directories(folder.versions() / "B");
    std::filesystem::create_directories(folder.versions() / "C");
    set_box("combobox_winmenu_versionslist", "B");
    const struct {
        const char* button;
        const char* window;
        const char* field;
        const char* confirm;
        const char* typed;
    } cases[] = {
        {"button_winmenu_newsave", "win_newsave", "entry_newsave_name", "button_newsave_ok",
         "Taken"},
        {"button_winmenu_newsave", "win_newsave", "entry_newsave_name", "button_newsave_ok", "a/b"},
        {"button_winmenu_renameversion", "win_renameversion", "entry_rename_name",
         "button_rename_rename", "C"},
        {"button_winmenu_renamesave", "win_renamesave", "entry_rename_name", "button_rename_rename",
         "Anything"},
        {"button_winmenu_newversion", "win_newversion", "entry_newversion_name",
         "button_newversion_install", "bad name."},
    };
    // Boxes pile up over the rows, so each row waits for more than were there before. The first
    // waits for a count above 0; if it raised one box, seen becomes 1 and the second row needs at
    // least 2.
    std::size_t seen = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.window) + " " + row.typed);
        QPointer<QWidget> dialog = open(row.button, row.window);
        in<QLineEdit>(dialog, row.field)->setText(row.typed);
        in<QPushButton>(dialog, row.confirm)->click();
        // The error is awaited rather than expected at once, so a row whose operation reports
        // after the click has returned passes as well.
        ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() > seen; }));
        seen = boxes.boxes().size();
        EXPECT_EQ(boxes.boxes().back().title, "An error has ocurred");
        QApplication::processEvents();
        // Fatal, because the next line reads the field through the dialog pointer, which would be
        // null if the dialog had been deleted.
        ASSERT_TRUE(is_open(dialog));
        EXPECT_EQ(in<QLineEdit>(dialog, row.field)->text(), row.typed);
    }
    // The refused rename has neither moved B nor replaced C.
    EXPECT_TRUE(std::filesystem::is_directory(folder.versions() / "B"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.versions() / "C"));
}

TEST_F(DialogsTest, RenameTakesTheBoxTextWhenRenameIsPressed) {
    for (const char* slot : {"A", "B"}) {
        std::filesystem::create_directories(folder.saves() / slot);
        write_new_marker(folder.saves() / slot, slot);
    }
    std::filesystem::create_directories(folder.versions() / "Old");
    set_box("combobox_winmenu_saveslist", "A");
    set_box("combobox_winmenu_versionslist", "Old");
    QPointer<QWidget> save_dialog = open("button_winmenu_renamesave", "win_renamesave");
    QPointer<QWidget> version_dialog = open("button_winmenu_renameversion", "win_renameversion");
    EXPECT_EQ(save_dialog->windowTitle(), "Rename save A");

    // The selection changes after the dialog was opened for A. The rename follows the box at the
    // moment of pressing: B becomes C and A stays, although the title was made from A.
    set_box("combobox_winmenu_saveslist", "B");
    in<QLineEdit>(save_dialog, "entry_rename_name")->setText("C");
    in<QPushButton>(save_dialog, "button_rename_rename")->click();
    EXPECT_TRUE(std::filesystem::is_directory(folder.saves() / "A"));
    EXPECT_FALSE(std::filesystem::exists(folder.saves() / "B"));
    // The marker inside the slot has to change along with the folder name, as it was written with
    // "B".
    EXPECT_EQ(read_marker_name(folder.saves() / "C"), "C");
    QApplication::processEvents();
    EXPECT_FALSE(is_open(save_dialog));
    // Confirming the save rename closes that dialog alone; the version dialog, with the same
    // widget names, stays usable.
    ASSERT_TRUE(is_open(version_dialog));

    in<QLineEdit>(version_dialog, "entry_rename_name")->setText("New");
    in<QPushButton>(version_dialog, "button_rename_rename")->click();
    EXPECT_TRUE(std::filesystem::is_directory(folder.versions() / "New"));
    EXPECT_FALSE(std::filesystem::exists(folder.versions() / "Old"));
    QApplication::processEvents();
    EXPECT_FALSE(is_open(version_dialog));
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

}  // namespace
}  // namespace mg::testing
