// The launcher as a player starts it: the real executable in its own folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "first_start_lines.hpp"
#include "launcher_folder.hpp"
#include "platform/user_environment.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;

// Runs the launcher for a few seconds in `folder` and returns what it printed.
std::vector<std::string> run_launcher_briefly(const fs::path& folder, const std::string& drive) {
    fs::copy_file(MG_LAUNCHER_EXE, folder / "mossgrove-launcher");
    const std::string command =
        "cd '" + folder.string() + "' && env QT_QPA_PLATFORM=offscreen SystemDrive='" + drive +
        "' MOSSGROVE_UPDATE_TAGS_URL=https://127.0.0.1:1/tags timeout -s KILL 5 "
        "./mossgrove-launcher 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::string> lines;
    char buffer[4096];
    std::string pending;
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        pending += buffer;
        if (!pending.empty() && pending.back() == '\n') {
            pending.pop_back();
            lines.push_back(pending);
            pending.clear();
        }
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return lines;
}

TEST(LauncherProcess, FirstStartWithoutNetworkPrintsTheStartUpLinesInOrder) {
    testing::LauncherFolder folder(false);
    folder.add_shipped_files();

    const auto lines =
        run_launcher_briefly(folder.paths().launcher_folder, folder.paths().system_drive);

    std::vector<std::string> expected = {"Creation du prossesus root", "checking update..",
                                         "have u tested internet yet ?"};
    expected.insert(expected.end(), testing::first_start_verification_lines.begin(),
                    testing::first_start_verification_lines.end());
    expected.insert(expected.end(), {"end of verification", "fenetre menu"});
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    EXPECT_TRUE(fs::is_directory(live_save_folder(folder.paths().system_drive, login_name())));
}

TEST(LauncherProcess, StartedElsewhereItStopsAtTheRoomTableAndCreatesNothing) {
    testing::LauncherFolder folder(false);

    const auto lines =
        run_launcher_briefly(folder.paths().launcher_folder, folder.paths().system_drive);

    EXPECT_EQ(std::find(lines.begin(), lines.end(), "verification..."), lines.end());
    EXPECT_FALSE(fs::exists(folder.saves()));
    EXPECT_FALSE(fs::exists(folder.versions()));
}

}  // namespace
}  // namespace mg
