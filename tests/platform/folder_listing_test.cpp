/*
 * Checks folder listing and tree removal on real files laid out in a fresh temporary folder for
 * each test. Listings go through a helper that turns entries into plain sorted records, so a whole
 * folder is compared in one go. The cases cover entry kinds, links, folders that cannot be listed
 * and paths beyond 260 characters. Removal is judged by what is left on disk afterwards, inside
 * and outside the removed tree.
 */
#include "platform/folder_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "symbolic_links.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// One entry reduced to values a test can write down; the defaulted comparison lets whole vectors
// be compared, all three members at once.
struct Seen {
    std::string name;
    bool is_folder;
    bool is_link;
    bool operator==(const Seen&) const = default;
};

// Fails the calling test if the listing reports an error, yet still returns what was read, so the
// caller's comparison runs as well.
std::vector<Seen> listed(const fs::path& folder) {
    std::error_code error;
    std::vector<Seen> seen;
    for (const FolderEntry& entry : list_folder(folder, error)) {
        seen.push_back({entry.name.string(), entry.is_folder, entry.is_link});
    }
    EXPECT_FALSE(error) << error.message();
    // The order in which a file system hands out entries is not fixed, so sorting by name makes
    // the expected lists stable.
    std::sort(seen.begin(), seen.end(),
              [](const Seen& a, const Seen& b) { return a.name < b.name; });
    return seen;
}

// Three names of 100 characters: the deepest path passes Windows' old limit of 260 characters
// wherever the temporary folder is.
fs::path long_folder_in(const fs::path& root) {
    // Three names and three separators add 303 characters to the root, while each name alone stays
    // below the usual limit of 255 for one component.
    return root / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
}

TEST(FolderListing, NamesEachEntryWithItsKind) {
    TempFolder temp;
    write_text(temp / "file0", "zero");
    write_text(temp / "sub" / "file9", "nine");
    fs::create_directory(temp / "empty");
    write_text(temp / ".hidden", "");

    EXPECT_EQ(listed(temp.path()), (std::vector<Seen>{{".hidden", false, false},
                                                      {"empty", true, false},
                                                      {"file0", false, false},
                                                      {"sub", true, false}}));
    // An empty folder gives no entries and no error; "." and ".." must not turn up either.
    EXPECT_TRUE(listed(temp / "empty").empty());
}

TEST(FolderListing, TellsLinksFromWhatTheyLeadTo) {
    TempFolder temp;
    if (const std::string reason = testing::symbolic_links_unavailable(temp.path());
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(temp / "target" / "file0", "zero");
    fs::create_directory(temp / "links");
    fs::create_directory_symlink(temp / "target", temp / "links" / "to-folder");
    fs::create_symlink(temp / "target" / "file0", temp / "links" / "to-file");
    // The target never exists, so the entry has to be reported as a link that is not a folder,
    // without an error for the whole listing.
    fs::create_symlink(temp / "nothing", temp / "links" / "dangling");

    EXPECT_EQ(listed(temp / "links"),
              (std::vector<Seen>{
                  {"dangling", false, true}, {"to-file", false, true}, {"to-folder", true, true}}));
}

TEST(FolderListing, ReportsAFolderThatCannotBeListed) {
    TempFolder temp;
    write_text(temp / "file0", "zero");
    // The last row is both missing and over-long: the length must not change the answer from a
    // missing folder to some other error.
    const struct {
        fs::path folder;
        std::errc expected;
    } cases[] = {
        {temp / "nothing", std::errc::no_such_file_or_directory},
        {temp / "nothing" / "deeper", std::errc::no_such_file_or_directory},
        {temp / "file0", std::errc::not_a_directory},
        {long_folder_in(temp.path()) / "nothing", std::errc::no_such_file_or_directory},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.folder.string());
        std::error_code error;
        EXPECT_TRUE(list_folder(row.folder, error).empty());
        EXPECT_EQ(error, row.expected) << error.message();
        // The same failure comes back as an error code from list_folder and as an exception from
        // list_entries.
        EXPECT_THROW(list_entries(row.folder), LauncherError);
    }
}

TEST(FolderListing, ListsAndRemovesAFolderWhosePathPassesTheOldWindowsLimit) {
    TempFolder temp;
    const fs::path folder = long_folder_in(temp.path());
    write_text(folder / "file0", "zero");
    write_text(folder / "sub" / "file9", "nine");
    // Guards the test itself: with a shorter path the checks below would pass without touching the
    // limit.
    ASSERT_GT(folder.native().size(), 260u);

    EXPECT_EQ(listed(folder), (std::vector<Seen>{{"file0", false, false}, {"sub", true, false}}));
    // Only the subfolder is named here, file0 is left out; list_entries below gives full paths
    // instead of names.
    EXPECT_EQ(list_folder_names(folder), std::vector<std::string>{"sub"});
    EXPECT_EQ(list_entries(folder / "sub"), std::vector<fs::path>{folder / "sub" / "file9"});

    remove_tree(temp / std::string(100, 'a'));
    EXPECT_FALSE(fs::exists(temp / std::string(100, 'a')));
    EXPECT_TRUE(listed(temp.path()).empty());
}

TEST(RemoveTree, RemovesLinksWithoutEnteringThem) {
    TempFolder temp;
    if (const std::string reason = testing::symbolic_links_unavailable(temp.path());
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(temp / "kept" / "file0", "zero");
    write_text(temp / "doomed" / "file9", "nine");
    // A removal that went through this link would delete file0 in the kept folder, which is read
    // back at the end.
    fs::create_directory_symlink(temp / "kept", temp / "doomed" / "to-kept");
    // A link back up: a walk that followed links would never end.
    fs::create_directory_symlink(temp / "doomed", temp / "doomed" / "loop");

    remove_tree(temp / "doomed");

    // symlink_status looks at the entry itself, so even a leftover link in place of the folder
    // would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "doomed")));
    EXPECT_EQ(read_text(temp / "kept" / "file0"), "zero");
}

TEST(RemoveTree, LeavesWhatIsNotThereAlone) {
    TempFolder temp;
    EXPECT_NO_THROW(remove_tree(temp / "nothing"));
    std::error_code error;
    // Removing a single entry reports that it is missing, whereas remove_tree above accepts the
    // same path silently.
    remove_entry(temp / "nothing", error);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace mg
