// The packaged `mossgrove-launcher` command: it prepares the player's launcher folder and starts the
// program there. The tests lay out an installed package in a temporary prefix (the real command
// and shipped files, a small program that records where it was started) and run the command as a
// player with a temporary home would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "temp_folder.hpp"

namespace fs = std::filesystem;
using mg::testing::read_text;
using mg::testing::TempFolder;
using mg::testing::write_text;

namespace {

// Lays out a package in a temporary folder: the command in "bin", the program and the shipped
// files in "lib/mossgrove-launcher". The home folder is only named here, not made, so the command
// has to create it along with the launcher folder.
class InstalledPackage {
  public:
    InstalledPackage() {
        fs::create_directories(root_ / "bin");
        fs::create_directories(program_folder());
        fs::copy_file(MG_PACKAGED_COMMAND, root_ / "bin" / "mossgrove-launcher");
        for (const auto& shipped : fs::directory_iterator(MG_SHIPPED_DIR)) {
            fs::copy_file(shipped.path(), program_folder() / shipped.path().filename());
        }
        // Stands in for the program: notes the folder it was started in.
        write_text(program_folder() / "mossgrove-launcher", "#!/bin/sh\npwd > \"$STARTED_IN\"\n");
        // A freshly written file is not executable, so the owner's bits are added; without them
        // the command could not start it.
        fs::permissions(program_folder() / "mossgrove-launcher", fs::perms::owner_all,
                        fs::perm_options::add);
        fs::permissions(root_ / "bin" / "mossgrove-launcher", fs::perms::owner_all,
                        fs::perm_options::add);
    }

    fs::path program_folder() const { return root_.path() / "lib" / "mossgrove-launcher"; }
    fs::path home() const { return root_ / "home"; }
    fs::path started_in_record() const { return root_ / "started-in"; }

    // Runs the command with only the given environment (PATH aside); returns its exit status.
    int run(const std::map<std::string, std::string>& environment) const {
        // env -i drops the environment of the test process, so the tester's own HOME or
        // XDG_DATA_HOME cannot decide the folder. Paths and values stand in single quotes, which
        // allows spaces but not a single quote inside a value.
        std::string command = "env -i PATH=/usr/bin:/bin STARTED_IN='" +
                              started_in_record().string() + "'";
        for (const auto& [name, value] : environment) command += " " + name + "='" + value + "'";
        command += " '" + (root_ / "bin" / "mossgrove-launcher").string() + "' 2>/dev/null";
        // Compare the result only with zero: on Linux std::system returns a wait status, in which
        // exit code 1 reads as 256.
        return std::system(command.c_str());
    }

    fs::path started_in() const {
        // pwd ends its output with a newline, which must go before the text can equal a path.
        std::string text = read_text(started_in_record());
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

  private:
    TempFolder root_;
};

std::string content_of(const fs::path& file) { return read_text(file); }

// Compares against the package's own program folder and not MG_SHIPPED_DIR, so a file that a test
// changed there counts as the new shipped content. Other files in the launcher folder are ignored.
void expect_every_shipped_file_as_packaged(const InstalledPackage& package,
                                           const fs::path& launcher_folder) {
    for (const auto& shipped : fs::directory_iterator(package.program_folder())) {
        const auto name = shipped.path().filename();
        if (name == "mossgrove-launcher") {
            EXPECT_FALSE(fs::exists(launcher_folder / name)) << "the program stays in its folder";
            continue;
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(fs::is_regular_file(launcher_folder / name)) << name;
        EXPECT_EQ(content_of(launcher_folder / name), content_of(shipped.path())) << name;
    }
}

}  // namespace

TEST(PackagedCommand, PreparesTheLauncherFolderAndStartsTheProgramInIt) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;  // "<home>" stands for the home folder
        fs::path folder_under_home;
    };
    // With only HOME the folder goes under ".local/share". XDG_DATA_HOME replaces that part, and a
    // folder named by the player is used as it stands, with nothing added.
    const Case cases[] = {
        {"empty home", {{"HOME", "<home>"}}, ".local/share/mossgrove-launcher"},
        {"XDG_DATA_HOME", {{"HOME", "<home>"}, {"XDG_DATA_HOME", "<home>/data"}},
         "data/mossgrove-launcher"},
        {"folder named by the player",
         {{"HOME", "<home>"}, {"MOSSGROVE_LAUNCHER_FOLDER", "<home>/Games/Mossgrove"}},
         "Games/Mossgrove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new package for each case, so a folder made by an earlier case cannot hide one that is
        // missing.
        InstalledPackage package;
        std::map<std::string, std::string> environment;
        for (auto [name, value] : c.environment) {
            // The placeholder is 6 characters long, so substr(6) keeps what follows it, such as
            // "/data", behind the real home path.
            if (value.starts_with("<home>")) value = package.home().string() + value.substr(6);
            environment[name] = value;
        }

        ASSERT_EQ(package.run(environment), 0);

        const fs::path launcher_folder = package.home() / c.folder_under_home;
        EXPECT_EQ(package.started_in(), launcher_folder);
        for (const char* folder : {"saves", "versions", "backups"}) {
            EXPECT_TRUE(fs::is_directory(launcher_folder / folder)) << folder;
        }
        expect_every_shipped_file_as_packaged(package, launcher_folder);
    }
}

TEST(PackagedCommand, RefreshesShippedFilesAndLeavesThePlayersOwnUntouched) {
    InstalledPackage package;
    const std::map<std::string, std::string> environment{{"HOME", package.home().string()}};
    ASSERT_EQ(package.run(environment), 0);
    const fs::path launcher_folder = package.home() / ".local/share/mossgrove-launcher";

    // Between two starts the player plays and keeps files of their own; an upgrade changes a
    // shipped picture, and a shipped file in the launcher folder was damaged.
    const std::map<fs::path, std::string> players_files{
        {"saves/Fernwood run/file0", "slot save"},
        {"saves/Fernwood run/Mossgrove_Launcher.ini", "[Info]\nname = Fernwood run\n\n"},
        {"versions/nightly/MOSSGROVE.exe", "MZ build"},
        {"backups/20261215T120000Z-Fernwood run/file0", "older save"},
        {"my notes.txt", "route B next"},
    };
    for (const auto& [file, content] : players_files) write_text(launcher_folder / file, content);
    // Taken before the second start: rewriting the file with the same content would still change
    // its time and be caught.
    const auto notes_time = fs::last_write_time(launcher_folder / "my notes.txt");
    write_text(package.program_folder() / "run_button_0.png", "a new run picture");
    write_text(launcher_folder / "rooms.json", "{\"1\": \"damaged\"");

    ASSERT_EQ(package.run(environment), 0);

    expect_every_shipped_file_as_packaged(package, launcher_folder);
    // The literal shows that the new picture arrived; the comparison above would also pass if both
    // sides held the old one.
    EXPECT_EQ(content_of(launcher_folder / "run_button_0.png"), "a new run picture");
    for (const auto& [file, content] : players_files) {
        EXPECT_EQ(content_of(launcher_folder / file), content) << file;
    }
    EXPECT_EQ(fs::last_write_time(launcher_folder / "my notes.txt"), notes_time);
    for (const auto& entry : fs::directory_iterator(launcher_folder)) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".new"))
            << "temporary file left: " << entry.path();
    }
}

// With neither HOME nor another setting that names a folder, the command must fail, and the
// missing record shows that the program was not started.
TEST(PackagedCommand, RefusesToGuessAFolderWithoutAHome) {
    InstalledPackage package;
    EXPECT_NE(package.run({}), 0);
    EXPECT_FALSE(fs::exists(package.started_in_record()));
}
