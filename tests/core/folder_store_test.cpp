/*
 * Checks how FolderStore deletes and renames the folders directly below one parent. Both
 * operations take a name and a callback: the delete asks for confirmation, and the rename calls a
 * hook with both paths before it moves anything. The tests look at the returned outcome or the
 * exception, at whether the callback ran, and at what is left on disk. A name that could lead out
 * of the parent must have no effect, so files beside the folder and outside the store are read
 * back as well.
 */
#include "core/folder_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/error.hpp"
#include "support/temp_folder.hpp"

namespace mg {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;
namespace fs = std::filesystem;

// The three names "..", "a/b" and the empty one are no plain entry names and count as missing,
// without a question. A file in place of a folder is asked about, but a yes then throws and the
// file stays.
TEST(FolderStore, DeleteTellsMissingKeptOrDeletedAndAsksOnlyForWhatIsThere) {
    enum class Entry { none, folder, file };
    const struct {
        const char* name;
        Entry entry;
        bool answer;
        std::optional<DeleteOutcome> outcome;  // none: the delete throws
        bool asked;
        bool entry_stays;
    } cases[] = {
        {"Gone", Entry::none, true, DeleteOutcome::missing, false, false},
        {"..", Entry::none, true, DeleteOutcome::missing, false, false},
        {"a/b", Entry::none, true, DeleteOutcome::missing, false, false},
        {"", Entry::none, true, DeleteOutcome::missing, false, false},
        {"Kept", Entry::folder, false, DeleteOutcome::kept, true, true},
        {"Done", Entry::folder, true, DeleteOutcome::deleted, true, false},
        {"notes.txt", Entry::file, true, std::nullopt, true, true},
        {"notes.txt", Entry::file, false, DeleteOutcome::kept, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string("name '") + row.name + "'");
        // A new root for each row, so nothing deleted or kept by one row can affect the next.
        TempFolder root;
        const fs::path parent = root / "store";
        // A neighbour inside the store and a file above it: a delete that followed ".." or an
        // empty name would take one or both along.
        write_text(parent / "other" / "file", "other");
        write_text(root / "outside", "outside");
        if (row.entry == Entry::folder) {
            write_text(parent / row.name / "inner" / "file", "inside");
        } else if (row.entry == Entry::file) {
            write_text(parent / row.name, "a file");
        }
        const FolderStore store(parent, "thing", "cannot remove thing");
        bool asked = false;
        // Records that the question was put, then gives the row's answer.
        const auto confirm = [&] {
            asked = true;
            return row.answer;
        };

        if (row.outcome) {
            EXPECT_EQ(store.remove(row.name, confirm), *row.outcome);
        } else {
            EXPECT_THROW(store.remove(row.name, confirm), LauncherError);
        }
        EXPECT_EQ(asked, row.asked);
        // Rows without an entry are left out because the path may still exist: ".." leads to the
        // root and the empty name to the store itself.
        if (row.entry != Entry::none) {
            EXPECT_EQ(fs::exists(parent / row.name), row.entry_stays);
        }
        EXPECT_EQ(read_text(parent / "other" / "file"), "other");
        EXPECT_EQ(read_text(root / "outside"), "outside");
    }
}

TEST(FolderStore, DeleteLetsAFailingQuestionThroughAndKeepsTheFolder) {
    TempFolder root;
    write_text(root / "store" / "A" / "file", "kept");
    const FolderStore store(root / "store", "thing", "cannot remove thing");
    // The exception has to arrive with its own type, not turned into a LauncherError or taken for
    // a yes.
    EXPECT_THROW(store.remove("A", []() -> bool { throw std::runtime_error("no answer"); }),
                 std::runtime_error);
    EXPECT_EQ(read_text(root / "store" / "A" / "file"), "kept");
}

TEST(FolderStore, RenameChecksBothNamesAndTheHookBeforeAnythingMoves) {
    TempFolder root;
    const fs::path parent = root / "store";
    write_text(parent / "A" / "file", "a");
    write_text(parent / "B" / "file", "b");
    const FolderStore store(parent, "thing", "cannot remove thing");
    int hook_calls = 0;
    const auto hook = [&](const fs::path& from, const fs::path& to) {
        ++hook_calls;
        // The hook gets full paths below the parent, not the bare names passed to rename.
        EXPECT_EQ(from, parent / "A");
        EXPECT_EQ(to.parent_path(), parent);
    };

    EXPECT_THROW(store.rename("A", "..", hook), LauncherError);
    // This path does lead to the existing folder A, yet it is refused because it is not a plain
    // name.
    EXPECT_THROW(store.rename("../store/A", "C", hook), LauncherError);
    // Names are checked first, so the hook has not seen either of the refused pairs.
    EXPECT_EQ(hook_calls, 0);
    EXPECT_THROW(store.rename("A", "B", hook), LauncherError);  // an existing target
    // Both names are fine here and C is free, so the hook alone stops the rename. Its exception
    // reaches the caller, and the checks below show that nothing had moved by then.
    EXPECT_THROW(store.rename("A", "C",
                              [](const fs::path&, const fs::path&) {
                                  throw LauncherError(ErrorKind::value, "refused by the layer above");
                              }),
                 LauncherError);
    EXPECT_EQ(read_text(parent / "A" / "file"), "a");
    EXPECT_EQ(read_text(parent / "B" / "file"), "b");
    EXPECT_FALSE(fs::exists(parent / "C"));

    // The same pair with a hook that does not throw: the folder moves with its content.
    store.rename("A", "C", hook);
    EXPECT_EQ(read_text(parent / "C" / "file"), "a");
    EXPECT_FALSE(fs::exists(parent / "A"));
}

}  // namespace
}  // namespace mg
