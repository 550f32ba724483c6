// The launcher as a player starts it: the real executable in its own folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_paths.hpp"
#include "first_start_lines.hpp"
#include "folder_trees.hpp"
#include "launcher_folder.hpp"
#include "platform/user_environment.hpp"
#include "running_launcher.hpp"
#include "test_system_drive.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;

// Runs the launcher in `folder` until its main window opens, or until it has been silent for a
// while when it stops before (a box waiting for the player), and returns what it printed.
std::vector<std::string> run_launcher_briefly(const fs::path& folder, const std::string& drive) {
    testing::place_launcher_program(folder);
    testing::RunningLauncher launcher(folder, drive);
    // The result is ignored on purpose: a launcher that stops early does not print this line, and
    // its output up to that point is what the caller wants.
    launcher.wait_for_line("fenetre menu", std::chrono::seconds(20));
    return launcher.lines();
}

TEST(LauncherProcess, FirstStartWithoutNetworkPrintsTheStartUpLinesInOrder) {
    testing::LauncherFolder folder(false);
    folder.add_shipped_files();

    // The drive lies inside the temporary folder, so the live save folder that start-up makes is
    // created there and not on the real system drive.
    const testing::TestSystemDrive drive(folder.root() / "drive_c");

    const auto lines = run_launcher_briefly(folder.paths().launcher_folder, drive.drive());

    std::vector<std::string> expected = {"Creation du prossesus root", "checking update..",
                                         "have u tested internet yet ?"};
    expected.insert(expected.end(), testing::first_start_verification_lines.begin(),
                    testing::first_start_verification_lines.end());
    expected.insert(expected.end(), {"end of verification", "fenetre menu"});
    // Fatal, because the comparison below takes the first expected.size() lines and would run past
    // the end of a shorter list. Lines printed after "fenetre menu" are allowed and ignored.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    // The live save folder depends on the drive and the login name, so the test computes it with
    // the same function that the refusal line uses.
    EXPECT_TRUE(fs::is_directory(live_save_folder(drive.drive(), login_name())));
}

TEST(LauncherProcess, StartedElsewhereItStopsAtTheRoomTableAndCreatesNothing) {
    // Unlike the first start above, no shipped files are added, so the launcher stands in a folder
    // without its room table.
    testing::LauncherFolder folder(false);

    const testing::TestSystemDrive drive(folder.root() / "drive_c");

    const auto lines = run_launcher_briefly(folder.paths().launcher_folder, drive.drive());

    // The folder check announces itself with this line, so its absence shows that the launcher
    // stopped before it.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "verification..."), lines.end());
    EXPECT_FALSE(fs::exists(folder.saves()));
    EXPECT_FALSE(fs::exists(folder.versions()));
}

// What a launcher refused by another one prints before its box.
std::string refusal_line(const std::string& drive) {
    // The line names the live save folder and not a launcher folder, so one expected text fits
    // both rounds of the second-launcher test.
    return "another launcher already runs on LOCAL MOSSGROVE: " +
           utf8_from_path(live_save_folder(drive, login_name()));
}

void add_shipped_files(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(MG_SHIPPED_DIR)) {
        // copy_file fails when the target exists, so the folder must not hold these files yet.
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
}

TEST(LauncherProcess, ASecondLauncherOnTheSameLiveSaveFolderSaysSoAndTouchesNothing) {
    // The claim goes with the live save folder: a second launcher is refused from the same
    // launcher folder and also from another one that shares the drive.
    for (const bool same_launcher_folder : {true, false}) {
        SCOPED_TRACE(same_launcher_folder ? "started from the first's launcher folder"
                                          : "started from another launcher folder");
        testing::LauncherFolder folder(false);
        folder.add_shipped_files();
        const testing::TestSystemDrive system_drive(folder.root() / "drive_c");
        const std::string drive = system_drive.drive();
        const fs::path first_folder = folder.paths().launcher_folder;
        // The other launcher folder is placed under folder.root(), so the snapshot below covers it
        // together with the first folder and the drive.
        const fs::path second_folder =
            same_launcher_folder ? first_folder : folder.root() / "second launcher";
        if (!same_launcher_folder) {
            add_shipped_files(second_folder);
        }
        testing::place_launcher_program(first_folder);
        // Both programs are in place before either launcher starts, so copying them cannot show up
        // as a change between the two snapshots.
        testing::place_launcher_program(second_folder);
        testing::RunningLauncher first(first_folder, drive);
        // The first launcher has to reach its main window before the snapshot, or its own start-up
        // work could be taken for a change made by the second.
        ASSERT_TRUE(first.wait_for_line("fenetre menu"));
        const auto before = testing::tree_in_detail(folder.root());

        testing::RunningLauncher second(second_folder, drive);
        EXPECT_TRUE(second.wait_for_line(refusal_line(drive)));
        // It now waits in its box for the player (the start-up test answers it).
        second.kill();

        const std::vector<std::string> expected = {"Creation du prossesus root",
                                                   refusal_line(drive)};
        // Exact equality is wanted here: one more line would mean that the second launcher had
        // gone on past the refusal.
        EXPECT_EQ(second.lines(), expected) << "no update check, no folder check, no repair";
        EXPECT_EQ(testing::tree_in_detail(folder.root()), before);
        // The refusal must leave the first launcher running, not take over from it.
        EXPECT_TRUE(first.running());
    }
}

TEST(LauncherProcess, AKilledLaunchersLockDoesNotBlockTheNextStart) {
    testing::LauncherFolder folder(false);
    folder.add_shipped_files();
    const testing::TestSystemDrive system_drive(folder.root() / "drive_c");
    const std::string drive = system_drive.drive();
    testing::place_launcher_program(folder.paths().launcher_folder);
    testing::RunningLauncher killed(folder.paths().launcher_folder, drive);
    ASSERT_TRUE(killed.wait_for_line("fenetre menu"));

    // A kill gives the launcher no chance to release anything itself. The next one uses the same
    // folder and drive, so it meets whatever the killed one left behind.
    killed.kill();
    testing::RunningLauncher next(folder.paths().launcher_folder, drive);

    EXPECT_TRUE(next.wait_for_line("fenetre menu"));
    EXPECT_EQ(std::find(next.lines().begin(), next.lines().end(), refusal_line(drive)),
              next.lines().end());
}

}  // namespace
}  // namespace mg
