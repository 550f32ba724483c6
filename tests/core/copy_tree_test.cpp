/*
 * Runs copy_tree on real files and checks what arrives in the destination. The tests build a
 * source under a TempFolder of their own, sometimes a destination too, make the call and read the
 * result back. The third argument says whether the destination may already exist, and the returned
 * number counts the files that had to be brought up to date. A refusal up front throws
 * LauncherError and leaves things as they were, while failures met on the way are collected in one
 * CopyTreeError after the rest has been copied. Tests that need symbolic links skip themselves
 * where the system cannot make them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/copy_tree.hpp"
#include "error_kind_printing.hpp"
#include "file_times.hpp"
#include "symbolic_links.hpp"
#include "system.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::as_kept;
using testing::file_times;
using testing::FileTime;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Access and modification get different seconds and fractions, so a copy that swapped them would
// show: 1600000000 gives a modification at that second and an access at 1599999900. It is used on
// folders as well as files.
void set_times(const fs::path& path, std::int64_t seconds) {
    testing::set_file_times(path,
                            {.access = {seconds - 100, 250}, .modification = {seconds, 123456789}});
}

TEST(CopyTree, CopiesContentTimesAndReadOnlyFlagIntoANewFolder) {
    TempFolder temp;
    const auto source = temp / "slot";
    write_text(source / "file0", "save zero");
    write_text(source / "sub" / "deep" / "file9", "nine");
    // Times are set after the write, which would otherwise move them again.
    set_times(source / "file0", 1600000000);
    fs::permissions(source / "file0", fs::perms::owner_read | fs::perms::group_read);
    // Set only after "deep" has been created inside, since a new entry changes the folder's
    // modification time. The copy faces the same order: a folder's times hold only if they are set
    // once its content is in place.
    set_times(source / "sub", 1500000000);

    // Neither "a" nor "b" exists yet, so the copy has to create the parents of the destination
    // too.
    copy_tree(source, temp / "a" / "b" / "copy", false);

    const auto copy = temp / "a" / "b" / "copy";
    // Times before reading: reading moves the access time.
    const auto times = file_times(copy / "file0");
    EXPECT_EQ(read_text(copy / "file0"), "save zero");
    EXPECT_EQ(read_text(copy / "sub" / "deep" / "file9"), "nine");
    // To the system's precision: the nanosecond on Linux, 100 ns on Windows.
    EXPECT_EQ(times.modification, as_kept(FileTime{1600000000, 123456789}));
    EXPECT_EQ(times.access.seconds, 1600000000 - 100);
    // Linux keeps the permission bits; Windows only the read-only flag, which its C runtime
    // reports as read permission for everyone.
    const auto read_only = testing::on_windows() ? fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read
                                                 : fs::perms::owner_read | fs::perms::group_read;
    EXPECT_EQ(fs::status(copy / "file0").permissions() & fs::perms::all, read_only);
    EXPECT_EQ(file_times(copy / "sub").modification.seconds, 1500000000)
        << "folder times are set last";
}

TEST(CopyTree, MissingSourceFailsBeforeAnythingIsCreated) {
    TempFolder temp;
    EXPECT_THROW(copy_tree(temp / "nothing", temp / "out" / "copy", false), LauncherError);
    // Looks at the parent of the destination, so even a folder created on the way there would be
    // noticed.
    EXPECT_FALSE(fs::exists(temp / "out"));
}

TEST(CopyTree, RefusesAnExistingDestinationUnlessAllowed) {
    TempFolder temp;
    write_text(temp / "src" / "file0", "new");
    write_text(temp / "dst" / "file0", "old");
    write_text(temp / "dst" / "only-here", "kept");

    // The refusal has to come before any file is replaced, which is why "old" is read back
    // afterwards.
    EXPECT_THROW(copy_tree(temp / "src", temp / "dst", false), LauncherError);
    EXPECT_EQ(read_text(temp / "dst" / "file0"), "old");

    copy_tree(temp / "src", temp / "dst", true);
    EXPECT_EQ(read_text(temp / "dst" / "file0"), "new");
    // An allowed copy merges into the destination: files that the source does not have survive it.
    EXPECT_EQ(read_text(temp / "dst" / "only-here"), "kept");
}

// The old file's missing write permission must not stop the replacement, and what the copy used on
// the way must be gone at the end.
TEST(CopyTree, OverwritesAReadOnlyFileAndLeavesNoTemporaryFiles) {
    TempFolder temp;
    write_text(temp / "src" / "file0", "new");
    write_text(temp / "dst" / "file0", "old");
    fs::permissions(temp / "dst" / "file0", fs::perms::owner_read);

    copy_tree(temp / "src", temp / "dst", true);

    EXPECT_EQ(read_text(temp / "dst" / "file0"), "new");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp / "dst")) {
        ++entries;
    }
    // With one file in the source, a second entry could only be something the copy left behind.
    EXPECT_EQ(entries, 1u);
}

TEST(CopyTree, FollowsLinksAndCopiesWhatTheyPointTo) {
    TempFolder temp;
    // The helper answers with an empty string when links can be made and otherwise with the
    // reason, which becomes the skip message.
    if (const std::string reason = testing::symbolic_links_unavailable(temp.path());
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(temp / "elsewhere" / "real.txt", "real");
    write_text(temp / "elsewhere" / "dir" / "inner.txt", "inner");
    fs::create_directories(temp / "src");
    fs::create_symlink(temp / "elsewhere" / "real.txt", temp / "src" / "link.txt");
    fs::create_directory_symlink(temp / "elsewhere" / "dir", temp / "src" / "linkdir");

    copy_tree(temp / "src", temp / "dst", false);

    EXPECT_FALSE(fs::is_symlink(temp / "dst" / "link.txt"));
    // is_symlink is also false for a path that does not exist, so reading the content is what
    // proves that a real file arrived.
    EXPECT_EQ(read_text(temp / "dst" / "link.txt"), "real");
    EXPECT_FALSE(fs::is_symlink(temp / "dst" / "linkdir"));
    EXPECT_EQ(read_text(temp / "dst" / "linkdir" / "inner.txt"), "inner");
}

// Two links without a target sit at different depths, with a good file beside each. Both have to
// be reported, and neither may keep its neighbours from being copied.
TEST(CopyTree, GathersEveryFailureAndCopiesTheRest) {
    TempFolder temp;
    if (const std::string reason = testing::symbolic_links_unavailable(temp.path());
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(temp / "src" / "a-good", "a");
    write_text(temp / "src" / "sub" / "z-good", "z");
    fs::create_symlink(temp / "missing-1", temp / "src" / "broken-1");
    fs::create_symlink(temp / "missing-2", temp / "src" / "sub" / "broken-2");
    // A folder standing where a file goes is no failure: the file takes its place.
    write_text(temp / "src" / "blocked", "file");
    // The folder is not empty, so putting the file in its place means removing "inside" with it.
    fs::create_directories(temp / "dst" / "blocked" / "inside");

    try {
        copy_tree(temp / "src", temp / "dst", true);
        // Reached only when nothing was thrown; FAIL then leaves the test.
        FAIL() << "expected the copy to report failures";
    } catch (const CopyTreeError& failure) {
        // Exactly two, one for each broken link: a third entry would mean that "blocked" was
        // counted as a failure.
        ASSERT_EQ(failure.failures().size(), 2u) << failure.what();
        EXPECT_EQ(failure.kind(), ErrorKind::copy);
    }
    EXPECT_EQ(read_text(temp / "dst" / "a-good"), "a");
    EXPECT_EQ(read_text(temp / "dst" / "sub" / "z-good"), "z");
    EXPECT_EQ(read_text(temp / "dst" / "blocked"), "file");
}

// Links that lead back to a folder being copied are refused one by one, while links to a folder
// outside are followed each time they are met.
TEST(CopyTree, RefusesALinkBackIntoTheTreeAndCopiesTheRest) {
    TempFolder temp;
    if (const std::string reason = testing::symbolic_links_unavailable(temp.path());
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(temp / "src" / "file0", "save");
    write_text(temp / "src" / "sub" / "file9", "nine");
    // Two ways back to the top, and one from deeper down: entered, each would nest forever.
    fs::create_directory_symlink(".", temp / "src" / "again");
    fs::create_directory_symlink(".", temp / "src" / "and-again");
    // A relative target is resolved from the folder that holds the link, so "sub/up" is the top of
    // the source again.
    fs::create_directory_symlink("..", temp / "src" / "sub" / "up");
    // The same outside folder reached twice is no loop.
    write_text(temp / "elsewhere" / "shared.txt", "shared");
    fs::create_directory_symlink(temp / "elsewhere", temp / "src" / "one");
    // Remembering each folder ever visited would refuse this second link. Only a folder that
    // contains the link, directly or higher up, makes a loop.
    fs::create_directory_symlink(temp / "elsewhere", temp / "src" / "sub" / "two");

    try {
        copy_tree(temp / "src", temp / "dst", false);
        FAIL() << "expected the loops to be refused";
    } catch (const CopyTreeError& failure) {
        ASSERT_EQ(failure.failures().size(), 3u) << failure.what();
        for (const CopyFailure& entry : failure.failures()) {
            // The reason is checked on each entry, so a failure of another kind cannot make up the
            // three.
            EXPECT_NE(entry.reason.find("link loop"), std::string::npos) << entry.reason;
        }
    }
    EXPECT_EQ(read_text(temp / "dst" / "file0"), "save");
    EXPECT_EQ(read_text(temp / "dst" / "sub" / "file9"), "nine");
    EXPECT_EQ(read_text(temp / "dst" / "one" / "shared.txt"), "shared");
    EXPECT_EQ(read_text(temp / "dst" / "sub" / "two" / "shared.txt"), "shared");
    // A refused link must not leave even an empty folder behind.
    EXPECT_FALSE(fs::exists(temp / "dst" / "again"));
    EXPECT_FALSE(fs::exists(temp / "dst" / "sub" / "up"));
}

// A leftover is recognised by its whole name: a dot, some text, ".partial-", a number, a dash and
// a number. Such files are skipped in the source and removed from the destination, in subfolders
// as well as at the top.
TEST(CopyTree, TemporaryFilesAreNeverCopiedAndLeftoversAreRemoved) {
    TempFolder temp;
    write_text(temp / "src" / "file0", "save");
    // Left by copies that were killed, in this launcher's form and in the longer earlier one.
    const std::vector<std::string> leftovers = {".mg.partial-4242-0", ".file0.partial-4242-17",
                                                ".mossgrove.ini.partial-1-2"};
    for (const std::string& name : leftovers) {
        write_text(temp / "src" / name, "half a save");
        write_text(temp / "src" / "sub" / name, "half a save");
        write_text(temp / "dst" / name, "half a save");
        write_text(temp / "dst" / "sub" / name, "half a save");
    }
    // Names that only look a little like them are the game's own.
    const std::vector<std::string> kept = {"file0.partial-1-2", ".partial-1-2", ".x.partial-1",
                                           ".x.partial-a-2", ".x.partial-1-2.bak"};
    for (const std::string& name : kept) {
        write_text(temp / "src" / name, "game file");
    }

    copy_tree(temp / "src", temp / "dst", true);

    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(temp / "dst")) {
        names.push_back(entry.path().lexically_relative(temp / "dst").string());
    }
    std::sort(names.begin(), names.end());
    // Seven entries in all: the five kept names, "file0" and "sub". The folder "sub" comes out
    // empty, as it held nothing but leftovers.
    std::vector<std::string> expected = kept;
    expected.push_back("file0");
    expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A temporary name built from the file's own name would be too long where names end at 255 bytes:
// for 240 letters, a dot in front and ".partial-4242-17" behind already make 257. At 255 not one
// character can be added.
TEST(CopyTree, CopiesFilesWithTheLongestLegalNames) {
    TempFolder temp;
    for (const std::size_t length : {240u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        write_text(temp / "src" / name, "long");
        copy_tree(temp / "src", temp / "dst", true);
        EXPECT_EQ(read_text(temp / "dst" / name), "long");
        // Leaves the source with just the new name in the next round; the first copy stays in the
        // destination.
        fs::remove(temp / "src" / name);
    }
}

// The first copy makes both sides equal, then each file is changed in one respect. "same" tests
// that equal size and times mean no copy; "newer", "longer" and "locked" differ in time, size and
// permissions in turn.
TEST(CopyTree, LeavesAFileThatIsAlreadyThereAndReplacesOneThatChanged) {
    TempFolder temp;
    write_text(temp / "src" / "same", "same");
    write_text(temp / "src" / "newer", "new");
    write_text(temp / "src" / "longer", "longer");
    write_text(temp / "src" / "locked", "lock");
    copy_tree(temp / "src", temp / "dst", true);
    // Same size and times, other content: only a file the copy left alone keeps it.
    write_text(temp / "dst" / "same", "SAME");
    // Has to follow the write above, which gave the file a new modification time.
    set_times(temp / "dst" / "same", 1600000000);
    set_times(temp / "src" / "same", 1600000000);
    // The size is still 3 bytes on both sides, so the time alone has to trigger this copy.
    set_times(temp / "src" / "newer", 1600000000);
    write_text(temp / "src" / "longer", "longer still");
    set_times(temp / "src" / "longer", 1600000000);
    // With equal times on both sides, only the size can tell them apart: 6 bytes in the
    // destination against 12 in the source.
    set_times(temp / "dst" / "longer", 1600000000);
    // Content, size and modification time stay as copied, so the permissions are the one
    // difference.
    fs::permissions(temp / "src" / "locked", fs::perms::owner_read);

    // Counts "newer", "longer" and "locked"; "same" is left alone and not counted.
    EXPECT_EQ(copy_tree(temp / "src", temp / "dst", true), 3u);

    EXPECT_EQ(read_text(temp / "dst" / "same"), "SAME");
    EXPECT_EQ(read_text(temp / "dst" / "newer"), "new");
    EXPECT_EQ(file_times(temp / "dst" / "newer").modification.seconds, 1600000000);
    EXPECT_EQ(read_text(temp / "dst" / "longer"), "longer still");
    // Linux keeps the bits; Windows only the read-only flag, read as read permission for all.
    const auto locked = testing::on_windows()
                            ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                            : fs::perms::owner_read;
    EXPECT_EQ(fs::status(temp / "dst" / "locked").permissions() & fs::perms::all, locked);
    // Once copied, the files match in all that is compared, so a repeated call finds nothing to
    // do. A time or permission that was not carried over would show here as a count above zero.
    EXPECT_EQ(copy_tree(temp / "src", temp / "dst", true), 0u);
}

}  // namespace
}  // namespace mg
