#include "slots/unfinished_copies.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/copy_journal.hpp"
#include "platform/file_attributes.hpp"
#include "support/folder_trees.hpp"
#include "support/launcher_folder.hpp"
#include "support/symbolic_links.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Copies of "file0" and "file9" into `folder` that were killed before or after their commit.
void killed_copy(const fs::path& folder, bool committed, bool created_folder = false) {
    CopyJournal journal(folder, created_folder);
    std::vector<PendingRename> renames;
    for (const char* name : {"file0", "file9"}) {
        const fs::path temporary = temporary_sibling(folder / name);
        write_text(temporary, std::string("new ") + name);
        renames.push_back({temporary, folder / name});
    }
    if (committed) {
        journal.commit(renames);
    }
}

TEST(StartUp, FinishesOrUndoesEveryCopyThatWasCutShort) {
    LauncherFolder folder;
    // A sync into A killed after every new file was written, one into B before.
    write_text(folder.saves() / "A" / "file0", "old file0");
    write_text(folder.saves() / "A" / "file9", "old file9");
    killed_copy(folder.saves() / "A", true);
    write_text(folder.saves() / "B" / "file0", "old file0");
    killed_copy(folder.saves() / "B", false);
    // A load killed once committed, a backup killed while writing, an older launcher's leftover.
    killed_copy(folder.live(), true);
    const fs::path backups = folder.paths().launcher_folder / "backups";
    write_text(backups / "20260101T000000Z-A" / "file0", "whole backup");
    fs::create_directories(backups / "20260102T000000Z-A");
    killed_copy(backups / "20260102T000000Z-A", false, true);
    // A backup killed while it was made under its temporary name, and one killed while removed.
    write_text(backups / ".mg.partial-77-1" / "file0", "half a backup");
    write_text(backups / ".mg.partial-77-2" / "sub" / "file9", "half a removed backup");
    write_text(folder.saves() / "C" / "file0", "untouched");
    write_text(folder.saves() / "C" / ".file0.partial-77-3", "half");

    finish_interrupted_copies(folder.paths());

    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "new file0");
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "new file9");
    EXPECT_EQ(tree_of(folder.saves() / "A"), (std::vector<std::string>{"file0", "file9"}));
    EXPECT_EQ(tree_of(folder.saves() / "B"), std::vector<std::string>{"file0"});
    EXPECT_EQ(read_text(folder.saves() / "B" / "file0"), "old file0");
    EXPECT_EQ(tree_of(folder.live()), (std::vector<std::string>{"file0", "file9"}));
    EXPECT_EQ(tree_of(backups),
              (std::vector<std::string>{"20260101T000000Z-A", "20260101T000000Z-A/file0"}));
    EXPECT_EQ(tree_of(folder.saves() / "C"), std::vector<std::string>{"file0"});
}

TEST(StartUp, NeverEntersASlotOrBackupThatIsALinkToAFolderElsewhere) {
    LauncherFolder folder;
    if (const std::string reason = symbolic_links_unavailable(folder.root()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    // Someone else's folders, holding files shaped like the launcher's temporary files and
    // journal; a slot and a backup are links to them.
    const fs::path elsewhere = folder.root() / "elsewhere";
    for (const char* name : {"slot", "backup"}) {
        write_text(elsewhere / name / ".mg.partial-77-1", "not ours");
        write_text(elsewhere / name / ".notes.partial-77-2", "not ours either");
        write_text(elsewhere / name / "sub" / ".mg.partial-77-3", "deeper");
    }
    write_text(elsewhere / "slot" / copy_journal_name, "writing\n");
    fs::create_directory_symlink(elsewhere / "slot", folder.saves() / "Linked");
    const fs::path backups = folder.paths().launcher_folder / "backups";
    fs::create_directories(backups);
    fs::create_directory_symlink(elsewhere / "backup", backups / "20260101T000000Z-Linked");
    const auto before = tree_contents(elsewhere);

    finish_interrupted_copies(folder.paths());

    EXPECT_EQ(tree_contents(elsewhere), before);
    EXPECT_TRUE(fs::is_symlink(folder.saves() / "Linked"));
    EXPECT_TRUE(fs::is_symlink(backups / "20260101T000000Z-Linked"));
}

TEST(StartUp, NothingToFinishWithoutSlotsOrBackups) {
    LauncherFolder folder(false);
    finish_interrupted_copies(folder.paths());
    EXPECT_FALSE(fs::exists(folder.saves()));
}

}  // namespace
}  // namespace mg::testing
