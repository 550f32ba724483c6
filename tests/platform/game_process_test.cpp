#include "platform/game_process.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "builds/game.hpp"
#include "core/error.hpp"
#include "error_kind_printing.hpp"
#include "platform/stand_in_game.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Another test binary on this machine may run a game of its own at any time.
bool other_games_alive(const std::vector<pid_t>& ours) {
    // Walks /proc and returns true at the first living process whose name contains the game name
    // and whose pid is not in the given list.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string text = entry.path().filename().string();
        // Process folders in /proc have purely numeric names; entries such as "self" or "meminfo"
        // are skipped before stoi would throw on them.
        if (text.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t pid = std::stoi(text);
        const auto state = process_state(pid);
        // A process can end between the directory step and this read, so the state is tested
        // before its name is used. Ended processes that still wait to be reaped do not count as
        // alive.
        if (state && state->name.find("MOSSGROVE.exe") != std::string::npos && !process_gone(pid) &&
            std::find(ours.begin(), ours.end(), pid) == ours.end()) {
            return true;
        }
    }
    return false;
}

// Reads a link such as fd/1 below the process folder. The overload with an error code does not
// throw; on failure the result is an empty string, which then fails the caller's comparison.
std::string link_target(pid_t pid, const std::string& entry) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/" + entry, error).string();
}

// The start gives no process id to the test, so the game is looked up by the launcher folder and
// checked from outside.
TEST(GameProcess, StartLeavesTheGameDetachedInTheLauncherFolder) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto game = folder.install_game(folder.versions() / "B");

    ASSERT_EQ(start_game_process(game, folder.launcher(), "wine", {}).failure,
              GameStartFailure::none);

    std::vector<pid_t> games;
    ASSERT_TRUE(eventually([&] {
        games = processes_in(folder.launcher());
        return !games.empty();
    }));
    // Exactly one: a second process here would mean that a helper or an intermediate process
    // stayed behind.
    ASSERT_EQ(games.size(), 1u);
    const pid_t pid = games.front();
    // Not our child: nothing to reap, no handle kept.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    // For a living child, waitpid with WNOHANG would return 0. The error ECHILD says that the pid
    // is not a child of this process at all.
    EXPECT_EQ(errno, ECHILD);
    // With both outputs on /dev/null the game neither writes into the launcher's terminal nor
    // depends on a pipe that closes with the launcher.
    EXPECT_EQ(link_target(pid, "fd/1"), "/dev/null");
    EXPECT_EQ(link_target(pid, "fd/2"), "/dev/null");
    EXPECT_TRUE(eventually([&] { return fs::exists(folder.live() / "file0"); }));
    EXPECT_TRUE(game_is_running());

    ::kill(pid, SIGKILL);
    // waitpid cannot be used on a process that is not our child, so its end is polled for.
    EXPECT_TRUE(eventually([&] { return process_gone(pid); }));
}

TEST(GameProcess, FileThatCannotRunNativelyGoesToTheRunnerAsOneArgument) {
    GameLauncherFolder folder;
    // A runner that records what it was given and where.
    const auto runner = folder.root() / "runner";
    // The script writes the argument count, the first argument and its working folder; printf
    // repeats its format for each of them, so every value ends with a bar.
    const auto record = folder.root() / "record.txt";
    write_text(runner,
               "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" \"$(pwd)\" > '" + record.string() + "'\n");
    fs::permissions(runner, fs::perms::owner_all);
    // The blank in the folder name is the point: if the path were split on it, the runner would
    // count 2 arguments instead of 1.
    const auto game = folder.versions() / "with blank" / "MOSSGROVE.exe";
    write_text(game, "MZ not for this system");

    ASSERT_EQ(start_game_process(game, folder.launcher(), runner.string(), {}).failure,
              GameStartFailure::none);

    // The shell creates the file before printf fills it, so existence alone could give an empty
    // record.
    ASSERT_TRUE(eventually([&] { return fs::exists(record) && !read_text(record).empty(); }));
    EXPECT_EQ(read_text(record), "1|" + game.string() + "|" + folder.launcher().string() + "|");
}

TEST(GameProcess, StartFailuresReachTheCaller) {
    GameLauncherFolder folder;
    // Has no executable bit, so it can only be started through a runner.
    const auto not_executable = folder.versions() / "B" / "MOSSGROVE.exe";
    write_text(not_executable, "MZ");
    // Has the executable bit but no format the kernel knows, so exec itself refuses it and the
    // runner is not tried instead.
    const auto broken = folder.versions() / "C" / "MOSSGROVE.exe";
    write_text(broken, "neither a program nor a script\n");
    fs::permissions(broken, fs::perms::owner_all);

    const auto missing = folder.versions() / "none" / "MOSSGROVE.exe";

    // One failing start: which kind of failure, the system's error if there was one, and the file
    // to blame. That file is the runner when the runner is at fault, and empty when none is set.
    struct Case {
        fs::path file;
        std::string runner;
        GameStartFailure failure;
        std::error_code error;
        fs::path refused_file;
    };
    // Comparing two error codes compares the category as well as the number, so results must carry
    // the generic category too.
    const auto no_such_file = std::make_error_code(std::errc::no_such_file_or_directory);
    const auto exec_format = std::make_error_code(std::errc::executable_format_error);
    const std::vector<Case> cases = {
        // no such file
        {missing, "wine", GameStartFailure::refused, no_such_file, missing},
        // runner not on PATH
        {not_executable,
         "no-such-runner-for-mossgrove",
         GameStartFailure::runner_not_found,
         {},
         "no-such-runner-for-mossgrove"},
        // runner path missing
        {not_executable, "/no/such/wine", GameStartFailure::refused, no_such_file, "/no/such/wine"},
        // one program, never a shell
        {not_executable,
         "sh -c 'touch hacked'",
         GameStartFailure::runner_not_found,
         {},
         "sh -c 'touch hacked'"},
        // exec refuses the file
        {broken, "wine", GameStartFailure::refused, exec_format, broken},
        {not_executable, "", GameStartFailure::no_runner_set, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " / " + c.runner);
        const GameStartResult result = start_game_process(c.file, folder.launcher(), c.runner, {});
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.file.string(), c.refused_file.string());
    }
    // The launcher folder is the working folder of the start, so a shell taking the runner text as
    // a command would have created the file here.
    EXPECT_FALSE(fs::exists(folder.launcher() / "hacked"));
}

TEST(GameProcess, RunningCheckSeesAnyNameHoldingTheGameName) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto other = folder.install_game(folder.root() / "bin", "xMOSSGROVE.exe");

    const pid_t pid = spawn_child(other, folder.launcher());
    // A new child may still carry the name of this test program until its own is loaded, so the
    // wait is for the name and not just for the process.
    ASSERT_TRUE(eventually(
        [&] { return process_state(pid) && process_state(pid)->name == "xMOSSGROVE.exe"; }));
    // "xMOSSGROVE.exe" contains "MOSSGROVE.exe", and containing it is enough for this check.
    EXPECT_TRUE(game_is_running());
    end_child(pid);
}

// The running check accepts any name containing the game name, but the kill must hit the exact
// name only. The bystander has the longer name and has to survive.
TEST(GameProcess, KillEndsEveryGameButSparesOtherNames) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment, 1000);
    const auto game = folder.install_game(folder.root() / "bin");
    const auto other = folder.install_game(folder.root() / "bin", "xMOSSGROVE.exe");

    const pid_t first = spawn_child(game, folder.launcher());
    const pid_t second = spawn_child(game, folder.launcher());
    const pid_t bystander = spawn_child(other, folder.launcher());
    // Both games must be up before the kill, or one could appear after it and live on.
    ASSERT_TRUE(eventually([&] { return processes_in(folder.launcher()).size() == 2; }));

    // Our own children stay as zombies until reaped; the kill counts them as gone.
    kill_game();

    // Checked without polling: by the time kill_game returns, the games have to be gone already.
    EXPECT_TRUE(process_gone(first));
    EXPECT_TRUE(process_gone(second));
    EXPECT_FALSE(process_gone(bystander));
    for (const pid_t pid : {first, second}) {
        int status = 0;
        // Reaps the zombie and fetches its status, which shows that SIGKILL ended it; a game that
        // exited by itself would have WIFSIGNALED false.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    end_child(bystander);
}

// Same kill, but for games that are not children of the caller, so there is no exit status to
// collect and only their absence can be checked.
TEST(GameProcess, KillEndsDetachedGames) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment, 1000);
    const auto game = folder.install_game(folder.versions() / "B");
    for (int started = 0; started < 2; ++started) {
        ASSERT_EQ(start_game_process(game, folder.launcher(), "wine", {}).failure,
                  GameStartFailure::none);
    }
    std::vector<pid_t> games;
    ASSERT_TRUE(eventually([&] {
        games = processes_in(folder.launcher());
        // The list is kept from before the kill, as the games can no longer be looked up by folder
        // afterwards.
        return games.size() == 2;
    }));

    kill_game();

    for (const pid_t pid : games) {
        EXPECT_TRUE(process_gone(pid));
    }
}

TEST(GameProcess, EndedGameWaitingToBeReapedDoesNotCountAsRunning) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto game = folder.install_game(folder.root() / "bin");
    const pid_t pid = spawn_child(game, folder.launcher());
    ASSERT_TRUE(eventually([&] { return processes_in(folder.launcher()).size() == 1; }));
    ::kill(pid, SIGKILL);
    // State Z means ended but not yet reaped. It lasts because the test does not wait for its
    // child until end_child.
    ASSERT_TRUE(eventually([&] { return process_state(pid) && process_state(pid)->state == 'Z'; }));

    // The running check looks at the whole machine, so a foreign game would make it true for a
    // reason unrelated to the zombie.
    if (other_games_alive({pid})) {
        end_child(pid);
        GTEST_SKIP() << "another game runs on this machine; the answer would be theirs";
    }
    EXPECT_FALSE(game_is_running());
    end_child(pid);
}

// A program standing in for Wine: writes its arguments, working folder and environment to
// `record`, one entry a line.
fs::path recording_runner(const GameLauncherFolder& folder, const fs::path& record) {
    // The script writes to a ".part" file and renames it when finished, so the record appears
    // complete or not at all and callers may wait for its existence alone. Its first line is
    // "1|<game>|<working folder>|" for a single argument; the output of env follows.
    const auto runner = folder.root() / "runner";
    write_text(runner, "#!/bin/sh\n{ printf '%s|' \"$#\" \"$1\" \"$(pwd)\"; echo; env; } > '" +
                           record.string() + ".part'\nmv '" + record.string() + ".part' '" +
                           record.string() + "'\n");
    fs::permissions(runner, fs::perms::owner_all);
    return runner;
}

// The environment a running process was started with, one "NAME=value" a line.
std::string environment_of(pid_t pid) {
    // The kernel separates the entries with NUL characters; turning them into line breaks gives
    // the same shape as the runner's record, so one check serves both.
    std::string text = read_text("/proc/" + std::to_string(pid) + "/environ");
    std::replace(text.begin(), text.end(), '\0', '\n');
    return text;
}

// Matches only at the start of a line: "PATH=" is found in "A=1\nPATH=/bin" but not inside
// "WINEPATH=/x".
bool holds_line_starting(const std::string& text, const std::string& start) {
    return text.starts_with(start) || text.find("\n" + start) != std::string::npos;
}

TEST(StartGame, WindowsProgramGoesThroughTheRunnerWhateverItsExecutableBit) {
    // An archive packed on a Unix system keeps the executable bit of the game file.
    struct Case {
        std::string build;
        std::string content;
        fs::perms permissions;
    };
    // The length 8 is passed because the header holds NUL characters; without it the string would
    // stop after the first three bytes.
    const std::vector<Case> cases = {
        {"packed on unix", std::string("MZ\x90\0\3\0\0\0", 8) + "not for this system",
         fs::perms::owner_all},
        {"packed on windows", std::string("MZ\x90\0\3\0\0\0", 8),
         fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        GameLauncherFolder folder;
        const auto record = folder.root() / "record.txt";
        LauncherSettings settings;
        // The recording script takes Wine's place, so its record proves that the game went through
        // the runner.
        settings.wine = recording_runner(folder, record).string();
        const auto game = folder.versions() / c.build / "MOSSGROVE.exe";
        write_text(game, c.content);
        fs::permissions(game, c.permissions);

        start_game(folder.paths(), settings, c.build);

        ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
        const std::string recorded = read_text(record);
        // Only the first line is compared, as the environment after it differs from machine to
        // machine.
        EXPECT_EQ(recorded.substr(0, recorded.find('\n')),
                  "1|" + game.string() + "|" + folder.launcher().string() + "|");
    }
}

TEST(StartGame, NativeProgramOrScriptWithTheExecutableBitRunsDirectly) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto record = folder.root() / "record.txt";
    LauncherSettings settings;
    // The runner is set although it should stay unused: had it been called, the record checked at
    // the end would exist.
    settings.wine = recording_runner(folder, record).string();

    folder.install_game(folder.versions() / "native");
    start_game(folder.paths(), settings, "native");
    std::vector<pid_t> games;
    ASSERT_TRUE(eventually([&] {
        games = processes_in(folder.launcher());
        return !games.empty();
    }));
    // Ends the first game before the script is tried; the pids come from the poll above.
    for (const pid_t pid : games) {
        ::kill(pid, SIGKILL);
    }

    const auto script = folder.versions() / "script" / "MOSSGROVE.exe";
    // The relative name makes the script prove two things: that it ran, and that it ran in the
    // launcher folder.
    write_text(script, "#!/bin/sh\ntouch ran-as-script\n");
    fs::permissions(script, fs::perms::owner_all);
    start_game(folder.paths(), settings, "script");
    EXPECT_TRUE(eventually([&] { return fs::exists(folder.launcher() / "ran-as-script"); }));

    EXPECT_FALSE(fs::exists(record)) << "the runner was not asked";
}

TEST(StartGame, GameAndRunnerGetNoneOfTheLauncherSettings) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const std::vector<std::string> launcher_settings = {
        "MOSSGROVE_FEEDBACK_WEBHOOK_URL", "MOSSGROVE_UPDATE_TAGS_URL", "MOSSGROVE_RELEASE_PAGE_URL",
        "MOSSGROVE_ARCHIVE_BASE_URL",     "MOSSGROVE_CA_BUNDLE",       "MOSSGROVE_WINE",
        "MOSSGROVE_RELEASE_API_URL",      "MOSSGROVE_RCLONE",          "MOSSGROVE_CLOUD_REMOTE"};
    for (const std::string& name : launcher_settings) {
        // All names get the same value, so one search for its last part finds a leak even under a
        // different name.
        environment.set(name, "https://127.0.0.1:1/api/webhooks/1/secret-token");
    }
    environment.set("WINEPREFIX", (folder.root() / "prefix").string());
    // Shares the prefix of the launcher's settings but is not one of them: removing everything
    // that starts with MOSSGROVE_ would fail here.
    environment.set("MOSSGROVE_GAME_SETTING_OF_ITS_OWN", "kept");
    const auto record = folder.root() / "record.txt";
    LauncherSettings settings;
    settings.wine = recording_runner(folder, record).string();

    folder.install_game(folder.versions() / "native");
    start_game(folder.paths(), settings, "native");
    std::vector<pid_t> games;
    ASSERT_TRUE(eventually([&] {
        games = processes_in(folder.launcher());
        return !games.empty();
    }));
    // Has to be read while the game lives, because its /proc entry goes away with it.
    const std::string game_environment = environment_of(games.front());
    for (const pid_t pid : games) {
        ::kill(pid, SIGKILL);
    }

    // The second start goes to the runner, so the environment of both kinds of start is covered.
    write_text(folder.versions() / "windows" / "MOSSGROVE.exe", "MZ");
    start_game(folder.paths(), settings, "windows");
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
    const std::string runner_environment = read_text(record);

    for (const auto& [who, seen] :
         {std::pair{"game", game_environment}, std::pair{"runner", runner_environment}}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(seen.find("secret-token"), std::string::npos) << seen;
        for (const std::string& name : launcher_settings) {
            EXPECT_FALSE(holds_line_starting(seen, name + "=")) << name;
        }
        EXPECT_TRUE(holds_line_starting(seen, "WINEPREFIX=" + (folder.root() / "prefix").string()));
        EXPECT_TRUE(holds_line_starting(seen, "SystemDrive="));
        EXPECT_TRUE(holds_line_starting(seen, "MOSSGROVE_GAME_SETTING_OF_ITS_OWN=kept"));
        EXPECT_TRUE(holds_line_starting(seen, "PATH="));
    }
}

TEST(StartGame, RefusesBadBuildNamesAndMissingExecutables) {
    GameLauncherFolder folder;
    // A build folder without a game file in it, for the "empty" case below.
    fs::create_directories(folder.versions() / "empty");
    // What ".." would reach if it were taken as a build.
    folder.install_game(folder.launcher());
    // Covers no name, steps upwards, both separators, a drive, and a trailing blank or dot, which
    // Windows drops from names so that "B." would mean "B".
    for (const std::string build :
         {"", ".", "..", "../..", "a/b", "a\\b", "c:", "B ", "B.", "empty", "missing"}) {
        SCOPED_TRACE(build);
        EXPECT_THROW(start_game(folder.paths(), LauncherSettings{}, build), LauncherError);
    }
    // A refusal must come before any start, so neither folder may have a running game.
    EXPECT_TRUE(processes_in(folder.launcher()).empty());
    EXPECT_TRUE(processes_in(folder.root()).empty());
}

TEST(StartGame, FailuresNameTheKindAndTheFileThatWouldNotStart) {
    GameLauncherFolder folder;
    // Writes the game file of a build with the given content and permissions, and returns its path
    // for the expected messages.
    const auto write_game = [&](const std::string& build, const std::string& content,
                                fs::perms permissions) {
        const auto game = folder.versions() / build / "MOSSGROVE.exe";
        write_text(game, content);
        fs::permissions(game, permissions);
        return game;
    };
    write_game("windows", "MZ", fs::perms::owner_read);
    // A script without the executable bit: lacking the "MZ" beginning, it is not passed to the
    // runner but refused with a permission error.
    const auto not_executable = write_game("plain", "#!/bin/sh\n", fs::perms::owner_read);
    const auto broken =
        write_game("broken", "neither a program nor a script\n", fs::perms::owner_all);

    // The kind lets callers tell failures apart, and the message must name the file that would not
    // start: the runner in some rows, the game in others.
    struct Case {
        std::string build;
        std::string runner;
        ErrorKind kind;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"windows", "", ErrorKind::file_not_found, "no program set to start the game with"},
        {"windows", "no-such-runner-for-mossgrove", ErrorKind::file_not_found,
         "cannot start the game: program not found: 'no-such-runner-for-mossgrove'"},
        {"windows", "/no/such/wine", ErrorKind::file_not_found,
         "cannot start the game: No such file or directory: '/no/such/wine'"},
        {"plain", "wine", ErrorKind::permission,
         "cannot start the game: Permission denied: '" + not_executable.string() + "'"},
        {"broken", "wine", ErrorKind::os,
         "cannot start the game: Exec format error: '" + broken.string() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build + " / " + c.runner);
        LauncherSettings settings;
        settings.wine = c.runner;
        try {
            start_game(folder.paths(), settings, c.build);
            // Reached only if nothing was thrown; without it a start that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "started";
        } catch (const LauncherError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace mg::testing
