#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "core/text_paths.hpp"
#include "first_start_lines.hpp"
#include "launcher_folder.hpp"
#include "system.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::LauncherFolder;

TEST(Verification, FirstStartCreatesTheThreeFoldersWithItsNestedReport) {
    LauncherFolder folder(false);
    ConsoleCapture console;

    verification(folder.paths());

    EXPECT_EQ(console.lines(), testing::first_start_verification_lines);
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.live()));
    EXPECT_TRUE(fs::is_empty(folder.live()));
}

TEST(Verification, WithEverythingInPlaceOnlyReports) {
    LauncherFolder folder;
    ConsoleCapture console;

    verification(folder.paths());

    const std::vector<std::string> expected = {"verification...", "Dosssier version found",
                                               "Dosssier save found", "local MOSSGROVE found"};
    EXPECT_EQ(console.lines(), expected);
}

TEST(Verification, AFileStandingWhereAFolderMustBeFails) {
    LauncherFolder folder(false);
    testing::write_text(folder.versions(), "not a folder");
    ConsoleCapture console;

    EXPECT_THROW(verification(folder.paths()), LauncherError);
    EXPECT_FALSE(fs::exists(folder.saves())) << "nothing after the failing folder is created";
}

TEST(LauncherPathsResolution, BuildsTheLiveFolderFromDriveAndLoginName) {
    const auto paths = resolve_launcher_paths();
    EXPECT_EQ(paths.launcher_folder, fs::current_path());
    EXPECT_EQ(paths.slots_folder, fs::current_path() / "saves");
    EXPECT_EQ(paths.builds_folder, fs::current_path() / "versions");
    EXPECT_FALSE(paths.username.empty());
    // Windows: the game's own folder under the system drive. Linux: the same folder inside the
    // drive folder of the Wine prefix the game runs in.
    const std::string separator = testing::on_windows() ? "\\" : "/";
    const std::string users = testing::on_windows() ? "Users" : "users";
    EXPECT_EQ(utf8_from_path(paths.live_save_folder),
              paths.system_drive + separator + users + separator + paths.username + separator +
                  "AppData" + separator + "Local" + separator + "MOSSGROVE");
}

}  // namespace
}  // namespace mg
