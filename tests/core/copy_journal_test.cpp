// A copy cut short is put right from its journal: undone while new files were still being
// written, finished once they all were. Each case stops a real copy at one of those points by
// driving the journal the way copy_tree does and then dropping everything, as a kill would.
#include "core/copy_journal.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/copy_tree.hpp"
#include "core/file_system.hpp"
#include "folder_trees.hpp"
#include "platform/file_attributes.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::tree_of;
using testing::write_text;

enum class KilledAt { WhileWriting, AfterCommit, HalfwayThroughRenames };

// A slot holding an old save of two files, and a copy of a new save stopped at `moment`.
void interrupted_copy(const fs::path& slot, KilledAt moment) {
    write_text(slot / "file0", "old 0");
    write_text(slot / "sub" / "file9", "old 9");
    CopyJournal journal(slot, false);
    std::vector<PendingRename> renames;
    for (const fs::path& target : {slot / "file0", slot / "sub" / "file9", slot / "new-file"}) {
        const fs::path temporary = temporary_sibling(target);
        write_text(temporary, "new " + target.filename().string());
        renames.push_back({temporary, target});
    }
    if (moment == KilledAt::WhileWriting) {
        return;
    }
    journal.commit(renames);
    if (moment == KilledAt::HalfwayThroughRenames) {
        fs::rename(renames[1].temporary, renames[1].target);
    }
}

TEST(InterruptedCopy, IsUndoneWhileWritingAndFinishedOnceCommitted) {
    const struct {
        KilledAt moment;
        std::string file0;
        std::string file9;
        std::vector<std::string> tree;
    } cases[] = {
        {KilledAt::WhileWriting, "old 0", "old 9", {"file0", "sub", "sub/file9"}},
        {KilledAt::AfterCommit,
         "new file0",
         "new file9",
         {"file0", "new-file", "sub", "sub/file9"}},
        {KilledAt::HalfwayThroughRenames,
         "new file0",
         "new file9",
         {"file0", "new-file", "sub", "sub/file9"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.moment));
        TempFolder temp;
        const fs::path slot = temp / "slot";
        interrupted_copy(slot, row.moment);

        EXPECT_TRUE(finish_interrupted_copy(slot));

        EXPECT_EQ(read_text(slot / "file0"), row.file0);
        EXPECT_EQ(read_text(slot / "sub" / "file9"), row.file9);
        EXPECT_EQ(tree_of(slot), row.tree) << "no temporary file and no journal stay";
        EXPECT_FALSE(finish_interrupted_copy(slot)) << "put right once";
    }
}

// A slot where "x" was a file and "y" a folder, and a copy of a save where "x" is a folder and
// "y" a file, stopped at `moment`. HalfwayThroughRenames: the old "x" is gone and half of the
// old "y", but nothing new is in place yet.
void interrupted_change_of_kind(const fs::path& slot, KilledAt moment) {
    write_text(slot / "x", "old x");
    write_text(slot / "y" / "inner", "old inner");
    write_text(slot / "y" / "deeper" / "more", "old more");
    CopyJournal journal(slot, false);
    const fs::path staged_x = temporary_sibling(slot / "x");
    write_text(staged_x / "a", "new a");
    const fs::path new_y = temporary_sibling(slot / "y");
    write_text(new_y, "new y");
    if (moment == KilledAt::WhileWriting) {
        return;
    }
    journal.commit({{staged_x, slot / "x"}, {new_y, slot / "y"}});
    if (moment == KilledAt::HalfwayThroughRenames) {
        fs::remove(slot / "x");
        fs::remove_all(slot / "y" / "deeper");
    }
}

TEST(InterruptedCopy, AnEntryThatChangedKindIsReplacedWholeOrNotAtAll) {
    const std::vector<std::string> old_tree = {"x", "y", "y/deeper", "y/deeper/more", "y/inner"};
    const std::vector<std::string> new_tree = {"x", "x/a", "y"};
    const struct {
        KilledAt moment;
        std::vector<std::string> tree;
    } cases[] = {
        {KilledAt::WhileWriting, old_tree},
        {KilledAt::AfterCommit, new_tree},
        {KilledAt::HalfwayThroughRenames, new_tree},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.moment));
        TempFolder temp;
        const fs::path slot = temp / "slot";
        interrupted_change_of_kind(slot, row.moment);

        EXPECT_TRUE(finish_interrupted_copy(slot));

        EXPECT_EQ(tree_of(slot), row.tree) << "no temporary entry and no journal stay";
        if (row.tree == new_tree) {
            EXPECT_EQ(read_text(slot / "x" / "a"), "new a");
            EXPECT_EQ(read_text(slot / "y"), "new y");
        } else {
            EXPECT_EQ(read_text(slot / "x"), "old x");
        }
    }
}

TEST(InterruptedCopy, AFolderTheCopyCreatedIsRemovedWhole) {
    TempFolder temp;
    const fs::path backup = temp / "backups" / "20260101T000000Z-A";
    fs::create_directories(backup / "sub");
    CopyJournal journal(backup, true);
    write_text(temporary_sibling(backup / "sub" / "file0"), "half");

    EXPECT_TRUE(finish_interrupted_copy(backup));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_TRUE(fs::exists(temp / "backups"));
}

TEST(InterruptedCopy, AJournalNamingPathsOutsideItsFolderMovesNothingThere) {
    TempFolder temp;
    const fs::path slot = temp / "slot";
    write_text(temp / "outside", "kept");
    write_text(temp / ".mg.partial-1-1", "kept too");
    write_text(slot / "file0", "old");
    const std::string journal = std::string("renaming\n") + "../.mg.partial-1-1" + '\0' +
                                "../outside" + '\0' + "file0" + '\0' + "../outside" + '\0';
    write_text(slot / copy_journal_name, journal);

    EXPECT_TRUE(finish_interrupted_copy(slot));
    EXPECT_EQ(read_text(temp / "outside"), "kept");
    EXPECT_EQ(read_text(temp / ".mg.partial-1-1"), "kept too");
    EXPECT_EQ(read_text(slot / "file0"), "old");
    EXPECT_EQ(tree_of(slot), std::vector<std::string>{"file0"});
}

TEST(InterruptedCopy, TheNextCopyIntoOrOutOfTheFolderPutsItRightFirst) {
    for (const bool into : {true, false}) {
        SCOPED_TRACE(into ? "into" : "out of");
        TempFolder temp;
        interrupted_copy(temp / "slot", KilledAt::AfterCommit);
        write_text(temp / "other" / "unrelated", "x");
        if (into) {
            copy_tree(temp / "other", temp / "slot", true);
        } else {
            copy_tree(temp / "slot", temp / "other", true);
        }
        const fs::path checked = into ? temp / "slot" : temp / "other";
        EXPECT_EQ(read_text(checked / "file0"), "new file0");
        EXPECT_EQ(read_text(checked / "new-file"), "new new-file");
        EXPECT_FALSE(fs::exists(temp / "slot" / copy_journal_name));
    }
}

}  // namespace
}  // namespace mg
