/*
 * Checks the claim that keeps two launchers off one live save folder. claim_live_save_folder takes
 * a lock file beside that folder and returns an object that holds the claim until it is destroyed.
 * A claim already held gives an empty result and a console line, while a parent folder that cannot
 * be made gives a LauncherError. Folder trees are compared to show what a claim creates and what
 * it leaves alone.
 */
#include "slots/live_save_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/text_paths.hpp"
#include "support/console_capture.hpp"
#include "support/folder_trees.hpp"
#include "support/launcher_folder.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

TEST(LiveSaveLock, TheLockFileLiesBesideTheLiveSaveFolderNeverInIt) {
    const LauncherFolder folder(false);
    const fs::path local = folder.live().parent_path();

    EXPECT_EQ(live_save_lock_file(folder.live()), local / "MOSSGROVE.launcher-lock");
}

TEST(LiveSaveLock, AFirstStartMakesTheMissingParentFolderAndTheLockFileOnly) {
    const LauncherFolder folder(false);
    const fs::path drive = path_from_utf8(folder.paths().system_drive);

    const auto claim = claim_live_save_folder(folder.live());

    ASSERT_TRUE(claim && claim->held());
    const std::vector<std::string> expected = {
        "users", "users/player", "users/player/AppData", "users/player/AppData/Local",
        "users/player/AppData/Local/MOSSGROVE.launcher-lock"};
    EXPECT_EQ(tree_of(drive), expected) << "the live save folder is the folder check's to make";
}

TEST(LiveSaveLock, ASecondClaimIsRefusedWithALineAndChangesNothingUntilTheFirstEnds) {
    const LauncherFolder folder;
    auto first = claim_live_save_folder(folder.live());
    ASSERT_TRUE(first);
    const auto before = tree_in_detail(folder.root());

    {
        const ConsoleCapture console;
        // A claim is refused within one process too, so this needs no second launcher to be
        // started.
        EXPECT_FALSE(claim_live_save_folder(folder.live()));
        const std::vector<std::string> line = {
            "another launcher already runs on LOCAL MOSSGROVE: " + utf8_from_path(folder.live())};
        EXPECT_EQ(console.lines(), line);
    }
    EXPECT_EQ(tree_in_detail(folder.root()), before);

    // Destroying the claim is what frees the folder; the claim after it would be refused while
    // this one lived.
    first.reset();
    EXPECT_TRUE(claim_live_save_folder(folder.live()));
}

TEST(LiveSaveLock, AParentFolderThatCannotBeMadeIsTheLaunchersError) {
    const LauncherFolder folder(false);
    // A plain file at the parent's path makes creating that folder fail, whatever rights the user
    // has.
    write_text(folder.live().parent_path(), "a file where the folder should be");

    try {
        claim_live_save_folder(folder.live());
        ADD_FAILURE() << "no error";
    } catch (const LauncherError& error) {
        EXPECT_NE(std::string(error.what()).find(utf8_from_path(folder.live().parent_path())),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace mg::testing
