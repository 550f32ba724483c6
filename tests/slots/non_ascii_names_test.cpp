/*
 * Takes names with letters outside ASCII through slots, builds, markers and game settings. Names
 * go in as UTF-8 text, and the folders on disk are looked up through paths built separately from
 * UTF-16, so a wrong conversion cannot hide by being made twice. The later tests turn to file
 * contents, which may be UTF-8 with or without a byte-order mark or Windows-1252, and must reach
 * the launcher as UTF-8 in each case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "builds/version_store.hpp"
#include "core/copy_tree.hpp"
#include "core/text_paths.hpp"
#include "slots/live_save.hpp"
#include "slots/marker.hpp"
#include "slots/save_summary.hpp"
#include "slots/slot_store.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Names as the user types them: UTF-8 text.
const std::vector<std::string> typed_names = {"For\xC3\xAAt", "\xC3\x89t\xC3\xA9 2",
                                              "Gr\xC3\xB6\xC3\x9F"
                                              "e",
                                              "\xE6\xA3\xAE\xE3\x81\xAE\xE5\xAE\xB6"};

// The folder of that exact name, made without the code under test: from UTF-16 text.
fs::path expected_folder(const fs::path& parent, const std::string& name) {
    // Pairs each typed name with its UTF-16 form; a name added to typed_names needs a row here
    // too.
    static const std::vector<std::pair<std::string, std::u16string>> wide = {
        {typed_names[0], u"For\u00eat"},
        {typed_names[1], u"\u00c9t\u00e9 2"},
        {typed_names[2], u"Gr\u00f6\u00dfe"},
        {typed_names[3], u"\u68ee\u306e\u5bb6"},
    };
    const auto found = std::find_if(wide.begin(), wide.end(),
                                    [&](const auto& pair) { return pair.first == name; });
    // The name must be one of typed_names, since the row found is used directly. A path made from
    // UTF-16 does not depend on the code page of the system.
    return parent / fs::path(found->second);
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(NonAsciiNames, SlotsKeepTheirExactNameOnDiskInTheListAndInTheMarker) {
    for (const std::string& name : typed_names) {
        SCOPED_TRACE(name);
        LauncherFolder folder;
        create_slot(folder.paths(), name, false);
        const fs::path slot = expected_folder(folder.saves(), name);
        ASSERT_TRUE(fs::is_directory(slot));
        EXPECT_TRUE(contains(list_slots(folder.paths()), name));
        EXPECT_EQ(read_marker_name(slot), name);
        // UTF-8 without a byte-order mark.
        EXPECT_EQ(read_text(slot / "Mossgrove_Launcher.ini").substr(0, 6), "[Info]");

        const std::string renamed = name + " 2";
        rename_save(folder.paths(), name, renamed);
        // concat appends to the last part of the path without a separator, so this is the sibling
        // folder with the longer name and not a folder inside the slot.
        const fs::path moved = expected_folder(folder.saves(), name).concat(" 2");
        ASSERT_TRUE(fs::is_directory(moved));
        // Renaming must rewrite the marker along with the folder. Otherwise the next sync would go
        // by the old name.
        EXPECT_EQ(read_marker_name(moved), renamed);
        EXPECT_EQ(list_slots(folder.paths()), std::vector<std::string>{renamed});
    }
}

TEST(NonAsciiNames, ARenamedSlotSyncsBackIntoItsOwnFolder) {
    for (const std::string& name : typed_names) {
        SCOPED_TRACE(name);
        LauncherFolder folder;
        create_slot(folder.paths(), "A", false);
        rename_save(folder.paths(), "A", name);
        const fs::path slot = expected_folder(folder.saves(), name);
        // The live folder gets the marker as the rename left it, and the sync below has nothing
        // else to find the slot by.
        copy_tree(slot, folder.live(), /*allow_existing=*/true);
        write_text(folder.live() / "file0", "new save");
        ConsoleCapture console;

        sync_live_save(folder.paths());

        EXPECT_EQ(read_text(slot / "file0"), "new save");
        // A marker still naming A would have made the sync create that slot again, and the list
        // would hold two names.
        EXPECT_EQ(list_slots(folder.paths()), std::vector<std::string>{name});
    }
}

TEST(NonAsciiNames, BuildsKeepTheirExactNameOnDiskAndInTheList) {
    for (const std::string& name : typed_names) {
        SCOPED_TRACE(name);
        LauncherFolder folder;
        fs::create_directories(folder.versions() / "v1");
        rename_version(folder.paths(), "v1", name);
        EXPECT_TRUE(fs::is_directory(expected_folder(folder.versions(), name)));
        EXPECT_EQ(list_versions(folder.paths()), std::vector<std::string>{name});
    }
}

TEST(NonAsciiNames, MarkersAndGameSettingsAreReadInEveryEncodingTheyComeIn) {
    const std::string region = "R\xC3\xA9gion";  // "Région" in UTF-8
    struct Case {
        std::string what, bytes;
    };
    const std::vector<Case> cases = {
        {"Windows-1252", "R\xE9gion"},
        {"UTF-8", region},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + region},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherFolder folder;
        // What stands before the R is the byte-order mark, three bytes in the last row and none in
        // the others.
        const std::string marker_start = c.bytes.substr(0, c.bytes.find('R'));
        // The mark belongs at the very start of the file, so it is taken off the name and put
        // before the section line.
        write_text(
            folder.live() / "Mossgrove_Launcher.ini",
            marker_start + "[Info]\r\nname = " + c.bytes.substr(marker_start.size()) + "\r\n\r\n");
        write_text(folder.live() / "file0", "save");
        EXPECT_EQ(live_marker_name(folder.paths()), region);

        ConsoleCapture console;
        sync_live_save(folder.paths());
        // The slot does not exist beforehand; the sync makes it under the decoded name, not under
        // the raw bytes of the marker.
        EXPECT_EQ(read_text(folder.saves() / path_from_utf8(region) / "file0"), "save");

        // The game's own settings file gets the same three encodings, with the mark moved to the
        // front in the same way.
        write_text(folder.saves() / "A" / "mossgrove.ini", marker_start + "[General]\nName=\"" +
                                                               c.bytes.substr(marker_start.size()) +
                                                               "\"\nLove=\"1\"\nRoom=\"1\"\n");
        SaveSummary labels;
        summary_step(folder.paths(), nlohmann::json::object(), "A", labels);
        EXPECT_EQ(labels.name.text, "Name:" + region);
    }
}

TEST(NonAsciiNames, TextFromFileTakesUtf8FirstAndTheCodePageOtherwise) {
    EXPECT_EQ(text_from_file("plain"), "plain");
    // The literal is split because a hex escape takes in as many hex digits as follow, and c, a
    // and f are such digits. The mark itself is dropped from the result.
    EXPECT_EQ(text_from_file("\xEF\xBB\xBF"
                             "caf\xC3\xA9"),
              "caf\xC3\xA9");
    // A lone E9 at the end would begin a longer UTF-8 sequence that never comes, so the text is
    // read by the code page.
    EXPECT_EQ(text_from_file("caf\xE9"), "caf\xC3\xA9");
    // Windows-1252's own letters in 0x80-0x9F, and an overlong form that is not UTF-8.
    EXPECT_EQ(text_from_file("\x80\x9C"), "\xE2\x82\xAC\xC5\x93");
    // A lenient decoder would turn these two bytes into a slash. Read by the code page they become
    // two letters or signs of their own, C0 and AF.
    EXPECT_EQ(text_from_file("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    // Text to path and back must give the same bytes, here for a name with three bytes to each
    // character.
    EXPECT_EQ(utf8_from_path(path_from_utf8(typed_names[3])), typed_names[3]);
}

}  // namespace
}  // namespace mg::testing
