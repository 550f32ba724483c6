// The stand-in game saves through temporary files ("<file>.tmp" renamed over the file) every
// `save every ms`, while the watch step of a refresh tick runs every `tick ms` and syncs each new
// save into a slot, as the launcher does while a game runs. Prints how long it ran, how many
// saves were synced, how many syncs failed (with the first failure) and whether the slot ends
// with the game's last whole save. No failure is the goal; it is no timing.
// Usage: sync_soak_bench [seconds (180)] [save every ms (1000)] [tick ms (700)]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "platform/user_environment.hpp"
#include "slots/live_save.hpp"
#include "slots/marker.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 180;
    const int save_every_ms = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int tick_ms = argc > 3 ? std::atoi(argv[3]) : 700;
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-sync-soak-" + std::to_string(::getpid()));

    mg::LauncherPaths paths;
    paths.system_drive = (root / "drive_c").string();
    paths.username = mg::login_name();
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = mg::live_save_folder(paths.system_drive, paths.username);
    fs::create_directories(paths.slots_folder);
    fs::create_directories(paths.live_save_folder);
    mg::write_new_marker(paths.live_save_folder, "A");

    ::setenv("SystemDrive", paths.system_drive.c_str(), 1);
    ::setenv("MOSSGROVE_STAND_IN_WRITE", "through-temporary", 1);
    ::setenv("MOSSGROVE_STAND_IN_SAVE_EVERY_MS", std::to_string(save_every_ms).c_str(), 1);
    ::setenv("MOSSGROVE_STAND_IN_RUN_FOR_MS", std::to_string(seconds * 1000 + 5000).c_str(), 1);
    char* game_argv[] = {const_cast<char*>(MG_STAND_IN_GAME), nullptr};
    pid_t game = 0;
    if (posix_spawn(&game, MG_STAND_IN_GAME, nullptr, nullptr, game_argv, environ) != 0) {
        std::fprintf(stderr, "cannot start the stand-in game\n");
        return 1;
    }

    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);
    mg::SaveStamp stamp;
    int syncs = 0;
    int failed = 0;
    double first_failure_at = -1;
    std::string first_failure;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        try {
            syncs += mg::watch_step(paths, stamp, [] {}) ? 1 : 0;
        } catch (const mg::LauncherError& failure) {
            if (failed++ == 0) {
                first_failure_at = std::chrono::duration<double>(Clock::now() - start).count();
                first_failure =
                    std::string(mg::error_kind_name(failure.kind())) + ": " + failure.what();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(tick_ms));
    }
    ::kill(game, SIGTERM);
    ::waitpid(game, nullptr, 0);
    // The last save reaches the slot once the game has stopped.
    try {
        mg::sync_live_save(paths);
    } catch (const mg::LauncherError&) {
        ++failed;
    }
    const bool whole =
        read_all(paths.slots_folder / "A" / "file0") ==
            read_all(paths.live_save_folder / "file0") &&
        read_all(paths.slots_folder / "A" / "file9") == read_all(paths.live_save_folder / "file9");
    fs::remove_all(root);

    std::printf(
        "%d s beside a game saving through temporary files every %d ms, a tick every %d ms: "
        "%d syncs, %d failed",
        seconds, save_every_ms, tick_ms, syncs, failed);
    if (failed > 0) {
        std::printf(" (the first after %.1f s: %s)", first_failure_at, first_failure.c_str());
    }
    std::printf("; the slot ends with the last save: %s\n", whole ? "yes" : "no");
    return 0;
}
