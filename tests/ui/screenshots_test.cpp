/*
 * Fills the test folders with a version, a save slot and two backups, opens each launcher window
 * in turn and saves a picture of it as a PNG. grab() does the checking: the window must be open,
 * have the expected size and give a file of more than 300 bytes. The dialogs are opened one after
 * another from the same main window, while the saving pop-up and the download window are made
 * directly, without a sync or a download behind them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/download_window.hpp"
#include "ui/main_window.hpp"
#include "ui/saving_popup.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;

// Pictures of every window, for the README and for reviewing the look by eye:
// <build>/screenshots/*.png.
class ScreenshotsTest : public LauncherUiTest {
  protected:
    // The folder lies beside the one that holds the program: for build/bin/launcher it is
    // build/screenshots. An existing folder is kept, and pictures of the same name are
    // overwritten.
    static std::filesystem::path folder_for_pictures() {
        const auto folder =
            std::filesystem::path(MG_LAUNCHER_EXE).parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        return folder;
    }
    void grab(const char* window_name, const std::string& file_name, QSize size) {
        const auto windows = open_windows(window_name);
        ASSERT_FALSE(windows.empty()) << window_name;
        const QPixmap picture = windows.back()->grab();
        // grab() returns a picture in device pixels, so the sizes given by the test hold for a
        // scale factor of 1.
        EXPECT_EQ(picture.size(), size) << window_name;
        const auto file = folder_for_pictures() / file_name;
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;
        EXPECT_GT(std::filesystem::file_size(file), 300u) << file;
    }
};

TEST_F(ScreenshotsTest, EveryWindowCanBeGrabbed) {
    std::filesystem::create_directories(folder.versions() / "v1.08");
    std::filesystem::create_directories(folder.saves() / "Morning");
    write_new_marker(folder.saves() / "Morning", "Morning");
    write_text(folder.saves() / "Morning" / "mossgrove.ini",
               "[General]\nName=\"Moss\"\nLove=\"1.000000\"\nRoom=\"12.000000\"\n");
    write_text(folder.live() / marker_file_name, "[Info]\nname = Morning\n");
    // Two earlier live save folders, for the Backups dialog.
    const auto backups = folder.paths().launcher_folder / "backups";
    std::filesystem::create_directories(backups / "20261215T101500Z-Morning");
    write_new_marker(backups / "20261215T101500Z-Morning", "Morning");
    write_text(backups / "20261215T101500Z-Morning" / "mossgrove.ini",
               "[General]\nName=\"Moss\"\nLove=\"20.000000\"\nRoom=\"3.000000\"\n");
    // This backup gets no marker and no settings, so the dialog also has to list a folder that
    // names no slot.
    std::filesystem::create_directories(backups / "20261216T090000Z-unattached");
    // Set before the window is built, so that the window can show it from the start.
    app.version = "v1.2";
    MainWindow* window = open_main_window(app);
    find<QComboBox>("combobox_winmenu_versionslist")->lineEdit()->setText("v1.08");
    // The count serves as the condition: the wait ends as soon as the list has at least one entry,
    // which means the cycle has filled it.
    ASSERT_TRUE(wait_until([&] { return find<QComboBox>("combobox_winmenu_saveslist")->count(); }));
    run_events_for(100ms);
    grab("win_menu", "main-window.png", {800, 500});

    // The calls that open dialogs return while the dialog is still open, so each can be grabbed
    // straight after.
    window->open_new_version_dialog();
    grab("win_newversion", "new-version.png", {400, 250});
    window->open_new_save_dialog();
    grab("win_newsave", "new-save.png", {400, 250});
    window->open_rename_version_dialog();
    grab("win_renameversion", "rename-version.png", {400, 250});
    window->open_rename_save_dialog();
    grab("win_renamesave", "rename-save.png", {400, 250});
    window->open_backups_dialog();
    grab("win_backups", "backups.png", {560, 330});

    auto* popup = new SavingPopup(app);
    popup->show();
    // Lets the pending show and layout events run, so that the picture has the pop-up's final
    // size.
    QApplication::processEvents();
    grab("win_save", "saving-popup.png", {600, 150});
    // The test made this pop-up itself and removes it at once instead of waiting for it to close.
    delete popup;

    auto download = make_download_window(app);
    download->open();
    download->show_progress(41, "Chargement 41.0%");
    ASSERT_TRUE(wait_until([&] { return !open_windows("win_download").empty(); }));
    // Gives the window time to paint the progress and text set above before it is grabbed.
    run_events_for(100ms);
    grab("win_download", "download-window.png", {500, 100});
    download->close();
    run_events_for(50ms);
}

}  // namespace
}  // namespace mg::testing
