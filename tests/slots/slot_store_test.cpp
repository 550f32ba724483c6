/*
 * Exercises creating, importing, renaming, deleting and listing save slots on real files in a
 * temporary launcher folder, together with the marker that ties them together. A slot is a folder
 * under saves() whose Mossgrove_Launcher.ini holds its name, and the same file in the live folder
 * says which slot the live save belongs to. Folder name and marker therefore have to agree after
 * each successful create or rename, and much of the checking reads the marker back. Scripted
 * answers stand in for the user, and snapshots of the folder tree show what a refused call left
 * alone.
 */
#include "slots/slot_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/delete_commands.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"
#include "support/console_capture.hpp"
#include "support/file_times.hpp"
#include "support/folder_trees.hpp"
#include "support/launcher_folder.hpp"
#include "support/scripted_interaction.hpp"
#include "support/symbolic_links.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Names that would leave the saves folder or not stay a single folder name: joined to it, "." is
// the folder itself, ".." its parent, and "/abs" replaces it. Windows drops a trailing space or
// dot, so "A " and "A." would land on "A". The name with a zero byte is given its length, since a
// plain literal would end at "A".
const std::vector<std::string> bad_names = {
    "", ".", "..", "../A", "A/B", "A\\B", "C:", "A ", "A.", std::string("A\0B", 3), "/abs",
    // Each would read back from its marker as another name ("A", "C") or not parse at all.
    " A", "\tA", "C\n#x", "J\n\nK", "A\rB"};

TEST(SlotStore, NewEmptySlotHoldsOnlyItsMarker) {
    LauncherFolder folder;
    create_slot(folder.paths(), "A", false);

    const auto slot = folder.saves() / "A";
    EXPECT_EQ(tree_contents(slot).size(), 1u);
    // The file is compared byte for byte, so the expected text takes the line ends of the system
    // the test runs on.
    EXPECT_EQ(read_text(slot / "Mossgrove_Launcher.ini"),
              with_system_line_ends("[Info]\nname = A\n\n"));
    EXPECT_EQ(read_marker_name(slot), "A");
}

TEST(SlotStore, ImportedSlotCopiesTheLiveFolderWithItsTimesAndNamesItself) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save zero");
    write_text(folder.live() / "deep" / "file9", "nine");
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = Other\n\n");
    const auto old_time =
        whole_microseconds(fs::file_time_type::clock::now() - std::chrono::hours(48));
    // Two days in the past cannot be mistaken for the moment of the copy, so an equal time on the
    // imported file must have been carried over.
    set_modification_time(folder.live() / "file0", old_time);

    // The copy brings the marker naming "Other" along; the slot's own name has to replace it in
    // the copy while the live marker stays as it is.
    create_slot(folder.paths(), "B", true);

    const auto slot = folder.saves() / "B";
    EXPECT_EQ(read_text(slot / "file0"), "save zero");
    EXPECT_EQ(read_text(slot / "deep" / "file9"), "nine");
    EXPECT_EQ(modification_time(slot / "file0"), old_time);
    EXPECT_EQ(read_marker_name(slot), "B");
    // The live folder stays attached to the slot it came from.
    EXPECT_EQ(live_marker_name(folder.paths()), "Other");
}

TEST(SlotStore, ImportThatCannotCopyEveryEntryStillNamesTheNewSlot) {
    LauncherFolder folder;
    // Some systems, such as Windows without the needed privilege, do not let a program create
    // symbolic links.
    if (const std::string reason = symbolic_links_unavailable(folder.root()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    write_text(folder.live() / "file0", "save zero");
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = Other\n\n");
    fs::create_symlink(folder.root() / "nowhere", folder.live() / "dangling");

    // The dangling link cannot be copied, but the error comes only after the other entries are
    // copied and the marker is written. A caller that catches CopyTreeError is left with a usable
    // slot, not with nothing.
    EXPECT_THROW(create_slot(folder.paths(), "B", true), CopyTreeError);

    // Played, a slot still naming "Other" would sync into that slot.
    const auto slot = folder.saves() / "B";
    EXPECT_EQ(read_text(slot / "file0"), "save zero");
    EXPECT_EQ(read_marker_name(slot), "B");
    EXPECT_EQ(live_marker_name(folder.paths()), "Other");
}

TEST(SlotStore, ImportedSlotThatCannotHoldItsMarkerIsNotKept) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save zero");
    // A folder where the marker belongs: the copy takes it along and no marker can replace it.
    write_text(folder.live() / "Mossgrove_Launcher.ini" / "inside", "x");

    EXPECT_THROW(create_slot(folder.paths(), "B", true), LauncherError);

    // Unlike an incomplete copy, a slot that cannot be given its name is removed as a whole: it
    // would have no marker to say where its save belongs.
    EXPECT_FALSE(fs::exists(folder.saves() / "B"));
    EXPECT_EQ(read_text(folder.live() / "file0"), "save zero");
}

TEST(SlotStore, CreateRefusesAnExistingSlotAndAMissingLiveFolder) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "file0", "kept");
    EXPECT_THROW(create_slot(folder.paths(), "A", false), LauncherError);
    EXPECT_THROW(create_slot(folder.paths(), "A", true), LauncherError);
    EXPECT_EQ(tree_contents(folder.saves() / "A").size(), 1u);

    fs::remove_all(folder.live());
    EXPECT_THROW(create_slot(folder.paths(), "C", true), LauncherError);
    // The missing live folder has to be noticed before the slot folder is made, or cleaned up
    // after, so that no empty slot stays behind.
    EXPECT_FALSE(fs::exists(folder.saves() / "C"));
}

TEST(SlotStore, BadNamesAreRefusedBeforeTheDiskIsTouched) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "Mossgrove_Launcher.ini", "[Info]\nname = A\n\n");
    write_text(folder.live() / "file0", "live");
    const auto before = tree_contents(folder.root());
    for (const std::string& name : bad_names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(create_slot(folder.paths(), name, false), LauncherError);
        EXPECT_THROW(create_slot(folder.paths(), name, true), LauncherError);
        EXPECT_THROW(rename_save(folder.paths(), "A", name), LauncherError);
        // The old name is checked as strictly as the new one, since it too is turned into a path.
        EXPECT_THROW(rename_save(folder.paths(), name, "Z"), LauncherError);

        ScriptedInteraction interaction;
        // Deleting does not throw for a bad name. It answers as it does for a slot that does not
        // exist, with a sound and a message, and never gets as far as the question.
        delete_save(folder.paths(), name, interaction);
        EXPECT_EQ(interaction.sounds, std::vector<std::string>{"sqek.wav"});
        ASSERT_EQ(interaction.informations.size(), 1u);
        EXPECT_EQ(interaction.informations[0].title, "U stupid");
        EXPECT_EQ(interaction.informations[0].text, "This save don't exist");
        EXPECT_TRUE(interaction.questions.empty());
    }
    EXPECT_EQ(tree_contents(folder.root()), before);
}

TEST(SlotStore, NamesWithAPercentSignRoundTrip) {
    LauncherFolder folder;
    create_slot(folder.paths(), "100%", false);
    // Reading a marker turns "%%" into "%", so names must be escaped when written. Without that,
    // "50%%off" below would come back as "50%off" and no longer match its folder.
    EXPECT_EQ(read_marker_name(folder.saves() / "100%"), "100%");

    rename_save(folder.paths(), "100%", "50%%off");
    EXPECT_EQ(read_marker_name(folder.saves() / "50%%off"), "50%%off");
}

TEST(SlotStore, RenameMovesTheFolderAndRewritesItsMarkerInUtf8) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "file0", "zero");
    write_text(folder.saves() / "A" / "Mossgrove_Launcher.ini",
               "; written by hand\n[Info]\nName = A\nNote: kept\n[Extra]\nkey = value\n");
    ConsoleCapture console;

    rename_save(folder.paths(), "A",
                "\xC3\x89lo\xC3\xAF"
                "se");

    // join_name takes the name as UTF-8. A path built straight from these bytes would be read in
    // the system code page on Windows and could point to another folder.
    const auto slot = join_name(folder.saves(), "\xC3\x89lo\xC3\xAFse");
    EXPECT_FALSE(fs::exists(folder.saves() / "A"));
    EXPECT_EQ(read_text(slot / "file0"), "zero");
    // The marker is parsed and written anew, not patched: the comment is lost, keys become lower
    // case, "Note: kept" turns into "note = kept", and each section ends with a blank line. Other
    // keys and sections survive.
    EXPECT_EQ(read_text(slot / "Mossgrove_Launcher.ini"),
              with_system_line_ends(
                  "[Info]\nname = \xC3\x89lo\xC3\xAFse\nnote = kept\n\n[Extra]\nkey = value\n\n"));
    EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                   "renaming..", "rename" + utf8_from_path(folder.saves() / "A") +
                                                     "to" + utf8_from_path(slot)}));
}

TEST(SlotStore, RenameFailuresChangeNothingOrOnlyTheFolder) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "Mossgrove_Launcher.ini", "[Info]\nname = A\n\n");
    write_text(folder.saves() / "B" / "Mossgrove_Launcher.ini", "[Info]\nname = B\n\n");
    write_text(folder.saves() / "Bare" / "file0", "no marker");
    const auto before = tree_contents(folder.root());

    // A taken target and a missing source are both found before anything moves, hence the
    // unchanged tree.
    EXPECT_THROW(rename_save(folder.paths(), "A", "B"), LauncherError);
    EXPECT_THROW(rename_save(folder.paths(), "Missing", "C"), LauncherError);
    EXPECT_EQ(tree_contents(folder.root()), before);

    // The folder moves, then the marker update fails and writes nothing.
    EXPECT_THROW(rename_save(folder.paths(), "Bare", "Moved"), LauncherError);
    EXPECT_EQ(tree_contents(folder.saves() / "Moved"),
              (std::map<std::string, std::string>{{"file0", "no marker"}}));
}

TEST(SlotStore, DeleteRemovesTheSlotOnlyAfterYes) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "file0", "zero");
    ConsoleCapture console;

    ScriptedInteraction no;
    no.answer({false});
    delete_save(folder.paths(), "A", no);
    EXPECT_TRUE(fs::exists(folder.saves() / "A" / "file0"));
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_EQ(no.questions[0].title, "Are you sure ?");
    EXPECT_EQ(no.questions[0].text, "Do you want to really reset this timeline ? :)");

    ScriptedInteraction yes;
    yes.answer({true});
    delete_save(folder.paths(), "A", yes);
    EXPECT_FALSE(fs::exists(folder.saves() / "A"));
    EXPECT_TRUE(yes.sounds.empty());

    const std::string path = (folder.saves() / "A").string();
    // Both calls print the same two lines, so the console says the slot is about to go even when
    // the answer is no.
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"la save A va etre suprr", path,
                                                         "la save A va etre suprr", path}));
}

TEST(SlotStore, DeleteOfAFileAsksThenFailsAndKeepsIt) {
    LauncherFolder folder;
    write_text(folder.saves() / "notes.txt", "mine");
    ScriptedInteraction interaction;
    interaction.answer({true});
    // A plain file counts as existing, so the question is asked; only after the yes is it refused
    // for not being a folder. A name with nothing behind it, as below, ends with the sound
    // instead.
    EXPECT_THROW(delete_save(folder.paths(), "notes.txt", interaction), LauncherError);
    EXPECT_EQ(interaction.questions.size(), 1u);
    EXPECT_EQ(read_text(folder.saves() / "notes.txt"), "mine");

    ScriptedInteraction missing;
    delete_save(folder.paths(), "Save", missing);
    EXPECT_EQ(missing.sounds, std::vector<std::string>{"sqek.wav"});
}

TEST(SlotStore, ListShowsFoldersOnly) {
    LauncherFolder folder;
    fs::create_directories(folder.saves() / "A");
    fs::create_directories(folder.saves() / "B b");
    write_text(folder.saves() / "file.txt", "not a slot");
    auto slots = list_slots(folder.paths());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"A", "B b"}));

    fs::remove_all(folder.saves());
    // A missing saves folder is an error and not an empty list.
    EXPECT_THROW(list_slots(folder.paths()), LauncherError);
}

TEST(Marker, ReadsBackExactlyTheNameItWasWrittenFor) {
    // A value runs to the end of its line and is trimmed at both ends. That is why "=", ";", "#"
    // and brackets inside a one-line name do no harm, while outer blanks and line breaks change
    // what is read.
    const struct {
        std::string name;
        bool reads_back;
    } cases[] = {
        {"A", true},        {"100%", true},   {"50%%off", true}, {"\xC3\x89lo\xC3\xAFse", true},
        {"a = b; c", true}, {"[Info]", true}, {"#x", true},      {";x", true},
        {" a", false},      // read back as "a"
        {"a\t", false},     // read back as "a"
        {"c\n#x", false},   // the second line reads as a comment: "c"
        {"j\n\nk", false},  // never parses
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(marker_reads_back(row.name), row.reads_back);
        if (row.reads_back) {
            LauncherFolder folder;
            ConsoleCapture console;
            create_slot(folder.paths(), row.name, false);
            EXPECT_EQ(read_marker_name(join_name(folder.saves(), row.name)), row.name);
            // Creating writes a fresh marker, while renaming rewrites an existing one, so both
            // ways of storing the name are tried for each row.
            rename_save(folder.paths(), row.name, row.name + "2");
            EXPECT_EQ(read_marker_name(join_name(folder.saves(), row.name + "2")), row.name + "2");
        }
    }
}

TEST(Marker, LiveMarkerNamesTheLoadedSlotOrNothing) {
    LauncherFolder folder;
    EXPECT_EQ(live_marker_name(folder.paths()), std::nullopt);

    const auto marker = folder.live() / "Mossgrove_Launcher.ini";
    // Here nullopt stands for a marker that must throw, not for a nullopt result; that result is
    // kept for a live folder with no marker at all, as checked above. The accepted rows show what
    // is tolerated: a byte order mark, Windows line ends, comments, a key in any case and blanks
    // around the value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"[Info]\nname = A\n\n", "A"},
        {"[Info]\r\nNAME:  Spaced Out  \r\n", "Spaced Out"},
        {"\xEF\xBB\xBF[Info]\nname = A\n", "A"},
        {"# comment\n[Info]\nname = 5%%\n", "5%"},
        {"[info]\nname = A\n", std::nullopt},   // the section name is matched exactly
        {"[Info]\nother = A\n", std::nullopt},  // no name
        {"name = A\n[Info]\n", std::nullopt},   // key before any section
        {"[Info]\nname = A\nname = B\n", std::nullopt},
        {"[Info]\n[Info]\nname = A\n", std::nullopt},
        {"[Info]\njust words\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        write_text(marker, text);
        if (expected) {
            EXPECT_EQ(live_marker_name(folder.paths()), expected);
        } else {
            EXPECT_THROW(live_marker_name(folder.paths()), LauncherError);
        }
    }
}

}  // namespace
}  // namespace mg::testing
