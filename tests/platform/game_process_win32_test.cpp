// The process snapshot header needs the types of windows.h declared first.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <gtest/gtest.h>

#include "builds/game.hpp"
#include "core/error.hpp"
#include "platform/game_process.hpp"
#include "platform/stand_in_game.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"
#include "support/wine_limits.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Ids of the processes whose image name is exactly `name`, from the system's process snapshot.
std::vector<DWORD> processes_named(const wchar_t* name) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // The size must be filled in before the first call, which fails otherwise.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Compares the whole name without regard to case, so "xMOSSGROVE.exe" does not count as
        // "MOSSGROVE.exe".
        if (_wcsicmp(entry.szExeFile, name) == 0) {
            found.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return found;
}

TEST(GameProcess, StartedGameIsSeenRunningAndKilled) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto game = folder.install_game(folder.versions() / "B");
    // The lookup covers the whole system, so a game already running would satisfy the wait below,
    // and the kill would end it too.
    ASSERT_TRUE(processes_named(L"MOSSGROVE.exe").empty())
        << "another game runs on this machine; the answers would be theirs";

    // The runner is empty because Windows runs the program itself.
    ASSERT_EQ(start_game_process(game, folder.launcher(), "", {}).failure,

              GameStartFailure::none);

    ASSERT_TRUE(eventually([&] { return !processes_named(L"MOSSGROVE.exe").empty(); }));
    EXPECT_TRUE(game_is_running());

    kill_game();

    // Not polled: kill_game may return only after the games have ended.
    EXPECT_TRUE(processes_named(L"MOSSGROVE.exe").empty());
    EXPECT_FALSE(game_is_running());
}

TEST(GameProcess, StartedGamePlaysInTheLiveSaveFolderTheLauncherGaveIt) {
    if (const std::string reason = system_drive_inheritance_unavailable(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto game = folder.install_game(folder.versions() / "B");

    ASSERT_EQ(start_game_process(game, folder.launcher(), "", {}).failure,

              GameStartFailure::none);

    // The process exists before it has written anything, so the file is waited for.
    EXPECT_TRUE(eventually([&] { return fs::exists(folder.live() / "file0"); }));
    // Leaves no game behind, since other tests here demand that none is running.
    kill_game();
    EXPECT_FALSE(game_is_running());
}

TEST(GameProcess, RunningCheckSeesAnyNameHoldingTheGameNameAndKillSparesIt) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto other = folder.install_game(folder.root() / "bin", "xMOSSGROVE.exe");
    ASSERT_EQ(start_game_process(other, folder.launcher(), "", {}).failure, GameStartFailure::none);
    ASSERT_TRUE(eventually([&] { return !processes_named(L"xMOSSGROVE.exe").empty(); }));

    EXPECT_TRUE(game_is_running());
    kill_game();
    // The kill goes by the exact name, although the running check accepted this longer one.
    EXPECT_FALSE(processes_named(L"xMOSSGROVE.exe").empty());

    // kill_game spares these processes by design, so the test has to end them itself.
    for (const DWORD id : processes_named(L"xMOSSGROVE.exe")) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        TerminateProcess(process, 1);
        // TerminateProcess only requests the end. Waiting, for at most 5 seconds, lets the process
        // go before its folder is removed; the handle needs SYNCHRONIZE for this.
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

TEST(StartGame, RefusesBadBuildNamesAndMissingExecutables) {
    GameLauncherFolder folder;
    fs::create_directories(folder.versions() / "empty");
    // Puts a startable game where ".." would lead, so that this name is refused for itself and not
    // for a missing file.
    folder.install_game(folder.launcher());
    for (const std::string build :
         {"", ".", "..", "../..", "a/b", "a\\b", "c:", "B ", "B.", "empty", "missing"}) {
        SCOPED_TRACE(build);
        EXPECT_THROW(start_game(folder.paths(), LauncherSettings{}, build), LauncherError);
    }
    // Throwing is not enough: no game may have been started before the refusal.
    EXPECT_TRUE(processes_named(L"MOSSGROVE.exe").empty());
}

}  // namespace
}  // namespace mg::testing
