#include <gtest/gtest.h>

#include <zip.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/settings.hpp"
#include "core/sha256.hpp"
#include "https_test_server.hpp"
#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;

// Shared by the server's routes and the launcher's settings, so that the addresses requested match
// the ones served.
const std::string game_repository = "/larkspur42/----------------------------------";

// A release archive as the release host publishes it: <tag>/MOSSGROVE.exe, executable.
void write_release_archive(const std::filesystem::path& archive, const std::string& tag) {
    int error = 0;
    zip_t* zip = zip_open(archive.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "libzip error " << error;
    // A length of -1 takes the file up to its end. libzip reads it only in zip_close, so the game
    // file must still be there then.
    zip_source_t* game = zip_source_file(zip, MG_STAND_IN_GAME, 0, -1);
    ASSERT_NE(game, nullptr) << zip_strerror(zip);
    const zip_int64_t index = zip_file_add(zip, (tag + "/MOSSGROVE.exe").c_str(), game, 0);
    ASSERT_GE(index, 0) << zip_strerror(zip);
    // The upper 16 bits hold the Unix mode: octal 0100755 is a regular file that everyone may read
    // and run, but only its owner may write.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     0100755u << 16);
    // The archive is written to disk here, so errors in reading the game file also show up at this
    // point.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

class PlayThroughTest : public LauncherUiTest {
  protected:
    QString run_picture() const {
        return find<QPushButton>("button_winmenu_start")->property("picture").toString();
    }
    // Opens a dialog with the main window's button, types into its field, confirms.
    void fill_dialog(const char* button, const char* window, const char* field, const char* confirm,
                     const char* text) {
        click(button);
        const auto open = open_windows(window);
        ASSERT_EQ(open.size(), 1u) << window;
        // Searched inside the dialog and not from the UI root, because both rename dialogs use the
        // names entry_rename_name and button_rename_rename.
        auto* edit = open[0]->findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
        auto* ok = open[0]->findChild<QPushButton*>(confirm);
        ASSERT_NE(ok, nullptr) << confirm;
        ok->click();
    }
    bool listed(const char* box, const char* name) const {
        // findText looks for the exact text by default and returns -1 when no entry has it.
        return find<QComboBox>(box)->findText(name) != -1;
    }
};

TEST_F(PlayThroughTest, InstallCreatePlaySaveKillRenameAndDelete) {
    HttpsTestServer server;
    const auto archive = folder.root() / "release" / "file.zip";
    std::filesystem::create_directories(archive.parent_path());
    write_release_archive(archive, "v1.08");
    // The release host answers a download with a redirect to its storage.
    server.add_route({.path = game_repository + "/releases/download/v1.08/file.zip",
                      .redirect = "/storage/file.zip"});
    server.add_route({.path = "/storage/file.zip", .body_file = archive.string()});
    // The release lists the archive's digest, so the install is checked and its window closes.
    server.add_route({.path = "/api" + game_repository + "/releases/tags/v1.08",
                      .body = R"({"assets": [{"name": "file.zip", "digest": "sha256:)" +
                              sha256_file_hex(archive) + R"("}]})",
                      .content_type = "application/json"});
    LauncherSettings settings;
    settings.archive_base_url = server.base_url() + game_repository;
    settings.release_api_url = server.base_url() + "/api" + game_repository;
    // Lets the launcher verify the local server's certificate.
    settings.ca_bundle = server.ca_file();
    // Set before the window opens, so that everything the window starts already uses the local
    // server.
    app.settings = settings;
    ScopedEnvironment environment;
    use_game_live_folder(environment, 300);
    const auto launcher_folder = folder.paths().launcher_folder;

    MainWindow* window = open_main_window(app);
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));

    // Install the build: the default tag, under a name of our own.
    fill_dialog("button_winmenu_newversion", "win_newversion", "entry_newversion_name",
                "button_newversion_install", "Stable");
    // Download, digest check and unpacking all lie between the click and this entry, hence the
    // longer limit.
    ASSERT_TRUE(wait_until([&] { return listed("combobox_winmenu_versionslist", "Stable"); }, 30s));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.versions() / "Stable" / "MOSSGROVE.exe"));
    ASSERT_TRUE(wait_until([&] { return open_windows("win_download").empty(); }));
    EXPECT_TRUE(open_windows("win_newversion").empty());

    fill_dialog("button_winmenu_newsave", "win_newsave", "entry_newsave_name", "button_newsave_ok",
                "A");
    EXPECT_TRUE(listed("combobox_winmenu_saveslist", "A"));
    EXPECT_TRUE(open_windows("win_newsave").empty());

    // Play: the game saves, the pop-up shows, and the slot follows the game.
    set_box("combobox_winmenu_saveslist", "A");
    set_box("combobox_winmenu_versionslist", "Stable");
    click("button_winmenu_start");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_kill_0"; }, 10s));
    ASSERT_TRUE(wait_until([&] { return !open_windows("win_save").empty(); }, 10s));
    ASSERT_TRUE(wait_until(
        [&] { return find<QLabel>("label_winmenu_save_name")->text() == "Name:Moss"; }, 10s));
    // Loading the slot brought its marker along, so the live folder now says which slot the game's
    // saves belong to.
    EXPECT_EQ(read_marker_name(app.paths.live_save_folder), "A");

    click("button_winmenu_start");
    EXPECT_TRUE(processes_in(launcher_folder).empty());
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));
    // The game's files reached the slot through the syncs.
    for (const char* file : {"file0", "file9", "mossgrove.ini", marker_file_name}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.saves() / "A" / file)) << file;
    }

    // The slot buttons wait for the last sync of the game's saves.
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }));
    // The slot to rename comes from the drop-down box, which still holds "A" from before the run.
    fill_dialog("button_winmenu_renamesave", "win_renamesave", "entry_rename_name",
                "button_rename_rename", "B");
    // The marker inside the folder must change along with the folder's name; otherwise it would
    // still lead saves to "A".
    EXPECT_EQ(read_marker_name(folder.saves() / "B"), "B");
    EXPECT_FALSE(std::filesystem::exists(folder.saves() / "A"));
    set_box("combobox_winmenu_saveslist", "B");
    boxes.answer({QMessageBox::Yes});
    click("button_winmenu_deletesave");
    ASSERT_TRUE(wait_until([&] { return !std::filesystem::exists(folder.saves() / "B"); }));

    // The versions box still holds "Stable", so this renames the installed build.
    fill_dialog("button_winmenu_renameversion", "win_renameversion", "entry_rename_name",
                "button_rename_rename", "Old");
    EXPECT_TRUE(std::filesystem::is_directory(folder.versions() / "Old"));
    set_box("combobox_winmenu_versionslist", "Old");
    boxes.answer({QMessageBox::Yes});
    click("button_winmenu_deleteversion");
    ASSERT_TRUE(wait_until([&] { return !std::filesystem::exists(folder.versions() / "Old"); }));
    // The list may catch up a little after the folder has gone, so it gets a wait of its own.
    ASSERT_TRUE(wait_until([&] { return !listed("combobox_winmenu_versionslist", "Old"); }));

    // Just the two delete questions in the whole session: installing, playing, killing and
    // renaming must pass without a message box.
    EXPECT_EQ(boxes.titles(), (std::vector<std::string>{"Are you sure ?", "Are you sure ?"}));
    EXPECT_EQ(boxes.unexpected(), 0);
}

}  // namespace
}  // namespace mg::testing
