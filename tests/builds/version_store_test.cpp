/*
 * Drives list_versions, rename_version and delete_version against real folders on disk and judges
 * them by what is left there, printed or asked. A test plants its builds below versions() of a
 * LauncherFolder, sets up the capture or scripted answer it needs, and then makes the call.
 * ConsoleCapture gives back the printed lines, while ScriptedInteraction supplies the yes or no
 * and records questions, informations and sounds. Listing and renaming report failure by throwing
 * LauncherError; deleting an unknown or refused name tells the user through the interaction and
 * returns.
 */
#include "builds/version_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/delete_commands.hpp"
#include "core/error.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "support/scripted_interaction.hpp"

namespace mg {
namespace {

using testing::ConsoleCapture;
using testing::LauncherFolder;
using testing::read_text;
using testing::ScriptedInteraction;
using testing::write_text;

// Directory iteration has no set order, so listings are ordered here before they are compared with
// an exact vector.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VersionStore, ListsBuildFoldersButNotFiles) {
    LauncherFolder folder;
    write_text(folder.versions() / "v1.08" / "MOSSGROVE.exe", "game");
    // A folder counts as a build even with nothing in it; no executable is required.
    std::filesystem::create_directories(folder.versions() / "empty build");
    write_text(folder.versions() / "notes.txt", "not a build");

    EXPECT_EQ(sorted(list_versions(folder.paths())),
              (std::vector<std::string>{"empty build", "v1.08"}));
}

TEST(VersionStore, ListingAMissingBuildsFolderFails) {
    LauncherFolder folder(false);
    // An absent folder is an error and not an empty list, so callers can tell it from a folder
    // without builds.
    EXPECT_THROW(list_versions(folder.paths()), LauncherError);
}

TEST(VersionStore, RenameMovesTheBuildAndPrintsBothPaths) {
    LauncherFolder folder;
    write_text(folder.versions() / "old" / "MOSSGROVE.exe", "game");
    ConsoleCapture console;

    rename_version(folder.paths(), "old", "new one");

    EXPECT_EQ(read_text(folder.versions() / "new one" / "MOSSGROVE.exe"), "game");
    EXPECT_FALSE(std::filesystem::exists(folder.versions() / "old"));
    // The whole output is compared, so the order of the two lines and the full, unquoted paths are
    // part of the contract.
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"renaming..",
                                        "rename " + (folder.versions() / "old").string() + " to " +
                                            (folder.versions() / "new one").string()}));
}

TEST(VersionStore, RenameOntoAnExistingBuildFailsAndChangesNothing) {
    LauncherFolder folder;
    write_text(folder.versions() / "a" / "MOSSGROVE.exe", "game a");
    write_text(folder.versions() / "b" / "MOSSGROVE.exe", "game b");

    // The two builds hold different text, so an overwrite or a swap would show in one of the reads
    // below.
    EXPECT_THROW(rename_version(folder.paths(), "a", "b"), LauncherError);
    EXPECT_EQ(read_text(folder.versions() / "a" / "MOSSGROVE.exe"), "game a");
    EXPECT_EQ(read_text(folder.versions() / "b" / "MOSSGROVE.exe"), "game b");
}

TEST(VersionStore, RenameOfAMissingBuildFails) {
    LauncherFolder folder;
    EXPECT_THROW(rename_version(folder.paths(), "missing", "new"), LauncherError);
    EXPECT_FALSE(std::filesystem::exists(folder.versions() / "new"));
}

TEST(VersionStore, RenameRefusesNamesThatAreNotPlainBeforeTouchingTheDisk) {
    // Seven pairs spoil the new name and two the old one, so both arguments are covered. "C:evil"
    // carries a drive, and Windows drops a trailing dot or blank, so "trailing." would end up as
    // "trailing".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a", "../outside"}, {"a", "x/y"},    {"a", "C:evil"}, {"a", ""}, {"a", ".."},
        {"a", "trailing."},  {"a", "blank "}, {"../a", "b"},   {"", "b"},
    };
    for (const auto& [old_name, new_name] : cases) {
        LauncherFolder folder;
        write_text(folder.versions() / "a" / "MOSSGROVE.exe", "game");
        const auto before = testing::read_text(folder.versions() / "a" / "MOSSGROVE.exe");
        ConsoleCapture console;
        EXPECT_THROW(rename_version(folder.paths(), old_name, new_name), LauncherError)
            << old_name << " -> " << new_name;
        // A rename that goes ahead prints "renaming..", so silence shows the names were refused
        // before that point.
        EXPECT_TRUE(console.lines().empty()) << old_name << " -> " << new_name;
        EXPECT_EQ(sorted(list_versions(folder.paths())), std::vector<std::string>{"a"});
        EXPECT_EQ(read_text(folder.versions() / "a" / "MOSSGROVE.exe"), before);
    }
}

TEST(VersionStore, DeleteAsksAndRemovesTheBuildOnYes) {
    LauncherFolder folder;
    // The file sits one level further down, so removal has to be recursive to pass.
    write_text(folder.versions() / "v1.06" / "data" / "MOSSGROVE.exe", "game");
    ScriptedInteraction interaction;
    interaction.answer({true});
    ConsoleCapture console;

    delete_version(folder.paths(), "v1.06", interaction);

    EXPECT_FALSE(std::filesystem::exists(folder.versions() / "v1.06"));
    ASSERT_EQ(interaction.questions.size(), 1u);
    EXPECT_EQ(interaction.questions[0].title, "Are you sure ?");
    EXPECT_EQ(interaction.questions[0].text, "Do you want to realy end now ?");
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"la version v1.06 va etre suprr",
                                                         (folder.versions() / "v1.06").string()}));
    EXPECT_TRUE(interaction.sounds.empty());
}

TEST(VersionStore, DeleteKeepsTheBuildOnNo) {
    LauncherFolder folder;
    write_text(folder.versions() / "v1.06" / "MOSSGROVE.exe", "game");
    ScriptedInteraction interaction;
    interaction.answer({false});

    delete_version(folder.paths(), "v1.06", interaction);

    EXPECT_EQ(read_text(folder.versions() / "v1.06" / "MOSSGROVE.exe"), "game");
}

TEST(VersionStore, DeleteOfAMissingBuildOrBadNameSqueaksAndTouchesNothing) {
    // A plain name that does not exist gets the same reply as names that would lead elsewhere:
    // joined to versions(), "" is the builds folder itself and ".." its parent. No answer is
    // scripted, because no question may be asked.
    for (const std::string name : {"Version", "", "..", "../versions", "a/b", "x."}) {
        LauncherFolder folder;
        write_text(folder.versions() / "keep" / "MOSSGROVE.exe", "game");
        write_text(folder.root() / "launcher" / "x" / "file", "outside");
        ScriptedInteraction interaction;
        ConsoleCapture console;

        delete_version(folder.paths(), name, interaction);

        EXPECT_EQ(interaction.sounds, std::vector<std::string>{"sqek.wav"}) << name;
        ASSERT_EQ(interaction.informations.size(), 1u) << name;
        EXPECT_EQ(interaction.informations[0].title, "U stupid");
        EXPECT_EQ(interaction.informations[0].text, "This version don't exist");
        EXPECT_TRUE(interaction.questions.empty()) << name;
        EXPECT_TRUE(console.lines().empty()) << name;
        EXPECT_TRUE(std::filesystem::exists(folder.versions() / "keep" / "MOSSGROVE.exe"));
        EXPECT_TRUE(std::filesystem::exists(folder.root() / "launcher" / "x" / "file"));
    }
}

TEST(VersionStore, DeleteOfAFileAsksThenFailsAndKeepsTheFile) {
    LauncherFolder folder;
    write_text(folder.versions() / "notes.txt", "not a build");
    ScriptedInteraction interaction;
    interaction.answer({true});

    // The entry exists, so it gets past the missing-build reply to the question, and the throw
    // comes after the yes.
    EXPECT_THROW(delete_version(folder.paths(), "notes.txt", interaction), LauncherError);
    EXPECT_EQ(interaction.questions.size(), 1u);
    EXPECT_EQ(read_text(folder.versions() / "notes.txt"), "not a build");
}

}  // namespace
}  // namespace mg
