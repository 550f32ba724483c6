/*
 * Checks the folder report made at start and the resolving of the launcher's paths. The
 * verification tests lay out a launcher folder, start capturing the console, run verification()
 * and compare the printed lines or the folders left on disk. The path tests call
 * resolve_launcher_paths(), whose result depends on the working folder, the login name,
 * SystemDrive and, away from Windows, the Wine prefix. Expected values branch on
 * testing::on_windows(), so the same tests serve both platforms.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "core/text_paths.hpp"
#include "first_start_lines.hpp"
#include "launcher_folder.hpp"
#include "platform/user_environment.hpp"
#include "scoped_environment.hpp"
#include "system.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::LauncherFolder;

TEST(Verification, FirstStartCreatesTheThreeFoldersWithItsNestedReport) {
    LauncherFolder folder(false);
    ConsoleCapture console;

    verification(folder.paths());

    EXPECT_EQ(console.lines(), testing::first_start_verification_lines);
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.live()));
    EXPECT_TRUE(fs::is_empty(folder.live()));
}

TEST(Verification, WithEverythingInPlaceOnlyReports) {
    LauncherFolder folder;
    ConsoleCapture console;

    verification(folder.paths());

    // The lines are compared whole and in order, so a single extra line, such as a report of a
    // folder being made, would fail this.
    const std::vector<std::string> expected = {"verification...", "Dosssier version found",
                                               "Dosssier save found", "local MOSSGROVE found"};
    EXPECT_EQ(console.lines(), expected);
}

TEST(Verification, AFileStandingWhereAFolderMustBeFails) {
    LauncherFolder folder(false);
    // The versions folder is handled before the saves folder, so a file in its place must stop the
    // run while saves does not exist yet.
    testing::write_text(folder.versions(), "not a folder");
    ConsoleCapture console;

    EXPECT_THROW(verification(folder.paths()), LauncherError);
    EXPECT_FALSE(fs::exists(folder.saves())) << "nothing after the failing folder is created";
}

TEST(LauncherPathsResolution, BuildsTheLiveFolderFromDriveAndLoginName) {
    const auto paths = resolve_launcher_paths();
    EXPECT_EQ(paths.launcher_folder, fs::current_path());
    EXPECT_EQ(paths.slots_folder, fs::current_path() / "saves");
    EXPECT_EQ(paths.builds_folder, fs::current_path() / "versions");
    EXPECT_FALSE(paths.username.empty());
    // Windows: the game's own folder under the system drive. Linux: the same folder inside the
    // drive folder of the Wine prefix the game runs in.
    const std::string separator = testing::on_windows() ? "\\" : "/";
    const std::string users = testing::on_windows() ? "Users" : "users";
    // Joining the text by hand matters on Windows, where the path operator would turn "C:" and
    // "Users" into "C:Users", a path relative to the drive's current folder. With the drive
    // "/wine/prefix/drive_c" and the user "moss" the result is
    // "/wine/prefix/drive_c/users/moss/AppData/Local/MOSSGROVE".
    EXPECT_EQ(utf8_from_path(paths.live_save_folder),
              paths.system_drive + separator + users + separator + paths.username + separator +
                  "AppData" + separator + "Local" + separator + "MOSSGROVE");
}

TEST(LauncherPathsResolution, ASystemDriveThatIsNoDriveCountsAsUnsetWithALine) {
    // Unset: on Windows there is no live save folder to find; elsewhere it is in the Wine
    // prefix's drive_c.
    const std::string wine_prefix = testing::on_windows() ? "" : "/wine/prefix";
    const std::optional<std::string> fallback =
        testing::on_windows() ? std::nullopt : std::optional<std::string>("/wine/prefix/drive_c");
    const std::string form = testing::on_windows() ? "a drive such as C:" : "an absolute folder";
    struct Case {
        std::optional<std::string> value;  // of SystemDrive; none for unset
        bool windows_drive;                // taken on Windows
        bool linux_drive;                  // taken elsewhere
    };
    // A value is taken on Windows only as one letter with a colon, and elsewhere only as an
    // absolute path other than the root. "/games/.." is absolute but leads back to the root, so it
    // is refused as well.
    const std::vector<Case> cases = {
        {"C:", true, false},
        {"q:", true, false},
        {"/games/c", false, true},
        {"/home/player/.wine/drive_c", false, true},
        {std::nullopt, false, false},
        {"", false, false},
        {" ", false, false},
        {"..", false, false},
        {"saves", false, false},
        {"/", false, false},
        {"//", false, false},
        {"/games/..", false, false},
        {"C:\\", false, false},
        {"C:\\Windows", false, false},
        {"1:", false, false},
        {"CD:", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? "\"" + *c.value + "\"" : std::string("unset"));
        testing::ScopedEnvironment environment;
        if (c.value) {
            environment.set("SystemDrive", *c.value);
        } else {
            environment.unset("SystemDrive");
        }
        // A fixed WINEPREFIX keeps the fallback independent of the tester's own Wine setup; on
        // Windows the text is empty and nothing is set.
        if (!wine_prefix.empty()) {
            environment.set("WINEPREFIX", wine_prefix);
        }
        ConsoleCapture console;
        const bool taken = testing::on_windows() ? c.windows_drive : c.linux_drive;
        // For "saves" on Linux, taken is false, so the expected drive is "/wine/prefix/drive_c".
        // On Windows the same value leaves no drive, and resolving must then fail with an
        // environment error.
        const std::optional<std::string> drive = taken ? c.value : fallback;

        std::optional<LauncherPaths> paths;
        try {
            paths = resolve_launcher_paths();
        } catch (const LauncherError& failure) {
            EXPECT_EQ(failure.kind(), ErrorKind::environment) << failure.what();
        }

        // This ends the test when the outcome is wrong, so *drive below is read only when it holds
        // a value.
        ASSERT_EQ(paths.has_value(), drive.has_value());
        if (paths) {
            EXPECT_EQ(paths->system_drive, *drive);
            EXPECT_EQ(paths->live_save_folder, live_save_folder(*drive, login_name()));
        }
        std::vector<std::string> lines;
        // An unset or empty value falls back silently; a single space is set and not empty, so it
        // does get a line.
        if (!taken && c.value && !c.value->empty()) {
            lines.push_back("SystemDrive '" + *c.value + "' is not " + form +
                            ": it counts as unset");
        }
        EXPECT_EQ(console.lines(), lines);
    }
}

}  // namespace
}  // namespace mg
