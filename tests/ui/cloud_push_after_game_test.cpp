#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "launcher_ui_fixture.hpp"
#include "rclone_available.hpp"
#include "slots/cloud_manifest.hpp"
#include "slots/marker.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class CloudPushAfterGameTest : public LauncherUiTest {
  protected:
    // The picture's name tells the game's state: "picture_run_0" when a click would start the
    // game, "picture_kill_0" when a click would end it. The window must be open, as `find` may
    // return null.
    QString run_picture() const {
        return find<QPushButton>("button_winmenu_start")->property("picture").toString();
    }
};

// A missing folder gives an empty list instead of the exception `directory_iterator` would throw,
// so this can be polled before the first push creates the folder.
std::vector<fs::path> manifests_in(const fs::path& folder) {
    std::vector<fs::path> found;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// With a remote chosen, the slot the game played is pushed once the game has ended, holding the
// game's last save.
TEST_F(CloudPushAfterGameTest, TheSlotPlayedIsPushedOnceTheGameEnds) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    app.settings.cloud_remote = utf8_from_path(remote.path());
    ScopedEnvironment environment;
    use_game_live_folder(environment, 100);
    fs::create_directories(folder.saves() / "A");
    write_new_marker(folder.saves() / "A", "A");
    const auto game = folder.versions() / "B" / "MOSSGROVE.exe";
    fs::create_directories(game.parent_path());
    fs::copy_file(MG_STAND_IN_GAME, game);

    MainWindow* window = open_main_window(app);
    set_box("combobox_winmenu_saveslist", "A");
    set_box("combobox_winmenu_versionslist", "B");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));
    click("button_winmenu_start");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_kill_0"; }, 10s));
    ASSERT_TRUE(wait_until([&] { return fs::exists(folder.saves() / "A" / "mossgrove.ini"); }));
    EXPECT_TRUE(manifests_in(remote / "slots" / "A").empty()) << "pushed while the game ran";

    click("button_winmenu_start");
    ASSERT_TRUE(wait_until([&] { return run_picture() == "picture_run_0"; }));
    ASSERT_TRUE(wait_until([&] { return manifests_in(remote / "slots" / "A").size() == 1; }, 20s));
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }));
    const auto manifest = read_manifest(read_text(manifests_in(remote / "slots" / "A").at(0)));
    // Starts false, so a manifest that lacks "file0" fails as well as one with an old digest.
    bool has_last_save = false;
    for (const auto& file : manifest.files) {
        if (file.path == "file0") {
            has_last_save = file.digest == sha256_file_hex(folder.saves() / "A" / "file0");
        }
    }
    EXPECT_TRUE(has_last_save) << "the push holds the slot's file0 as the last sync left it";
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

}  // namespace
}  // namespace mg::testing
