// Times the slot work the launcher does on its UI thread, each against a reference run in the
// same invocation, and prints the ratios:
//   tick: the logic of one refresh tick (list 200 slots and 50 builds, the running check, the
//         summary of a slot, a watch step that finds no change) / starting and reaping `ps -e`
//   sync: sync_live_save() of a live save folder of 200 files, 50 MB, into an existing slot / `cp
//   -a` sync of a rewritten save: the same after the game wrote every file anew (each file then is
//         written and flushed to the disk) / `cp -a` onto an existing copy, which flushes nothing
//   durable floor: a sync into a new slot and a rewritten save against `cp -a` followed by
//         `sync -f` of the copy: our copies flush what they write, plain `cp -a` does not
// Usage: slots_bench [runs]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "builds/game.hpp"
#include "core/console.hpp"
#include "core/file_system.hpp"
#include "core/launcher_paths.hpp"
#include "save_folders.hpp"
#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"
#include "slots/slot_store.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median_ms(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void run_program(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

mg::LauncherPaths make_paths(const fs::path& root) {
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = root / "live";
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 101;
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    const mg::LauncherPaths paths = make_paths(root);
    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);

    // A launcher folder as a long-time player has it.
    for (int i = 0; i < 200; ++i) {
        const auto slot = paths.slots_folder / ("slot " + std::to_string(i));
        fs::create_directories(slot);
        std::ofstream(slot / "mossgrove.ini")
            << "[General]\nName=\"Moss\"\nLove=\"1.000000\"\nRoom=\"12.000000\"\n";
        std::ofstream(slot / "Mossgrove_Launcher.ini") << "[Info]\nname = slot " << i << "\n\n";
    }
    for (int i = 0; i < 50; ++i) {
        fs::create_directories(paths.builds_folder / ("build " + std::to_string(i)));
    }
    // The live save folder: 200 files, 50 MB in all.
    bench::fill_save_folder(paths.live_save_folder, 200, 50'000'000);
    std::ofstream(paths.live_save_folder / "Mossgrove_Launcher.ini") << "[Info]\nname = slot 0\n\n";
    mg::RoomTable rooms = nlohmann::json::object();
    for (int i = 0; i < 300; ++i) {
        rooms[std::to_string(i)] = "Room " + std::to_string(i);
    }
    mg::SaveStamp stamp = mg::take_initial_stamp(paths);
    mg::SaveSummary labels;

    const double tick = median_ms(runs, [&] {
        auto builds = mg::list_folder_names(paths.builds_folder);
        bool running = mg::game_is_running();
        mg::summary_step(paths, rooms, "slot 7", labels);
        bool synced = mg::watch_step(paths, stamp, [] {});
        auto slots = mg::list_slots(paths);
        if (builds.size() != 50 || slots.size() != 200 || synced) {
            std::fprintf(stderr, "unexpected tick result (%d)\n", running);
            std::exit(1);
        }
    });
    const double ps = median_ms(runs, [] { run_program({"ps", "-e"}); });

    const int copy_runs = std::max(3, runs / 10);
    mg::sync_live_save(paths);  // the slot exists from now on, as it does after the first sync
    const double sync = median_ms(copy_runs, [&] { mg::sync_live_save(paths); });
    const fs::path copy = root / "cp-copy";
    const double cp = median_ms(copy_runs, [&] {
        fs::remove_all(copy);
        run_program({"cp", "-a", paths.live_save_folder.string(), copy.string()});
    });
    // The same work for cp: every file replaces one of the same size.
    const double cp_over = median_ms(copy_runs, [&] {
        run_program({"cp", "-a", "-T", paths.live_save_folder.string(), copy.string()});
    });
    // The durable floor: the same copies, flushed to the disk before they count as made.
    const double cp_durable = median_ms(copy_runs, [&] {
        fs::remove_all(copy);
        run_program({"cp", "-a", paths.live_save_folder.string(), copy.string()});
        run_program({"sync", "-f", copy.string()});
    });
    const double cp_over_durable = median_ms(copy_runs, [&] {
        run_program({"cp", "-a", "-T", paths.live_save_folder.string(), copy.string()});
        run_program({"sync", "-f", copy.string()});
    });
    // The game rewrote every file: new modification times, so every file is copied again.
    int generation = 0;
    const double sync_rewritten = median_ms(copy_runs, [&] {
        ++generation;
        for (const auto& entry : fs::directory_iterator(paths.live_save_folder)) {
            fs::last_write_time(
                entry.path(), fs::file_time_type::clock::now() + std::chrono::seconds(generation));
        }
        mg::sync_live_save(paths);
    });
    // And the sync's own share: into a slot that does not exist yet.
    const auto slot = paths.slots_folder / "slot 0";
    std::vector<double> fresh;
    for (int i = 0; i < copy_runs; ++i) {
        fs::remove_all(slot);
        fresh.push_back(median_ms(1, [&] { mg::sync_live_save(paths); }));
    }
    std::sort(fresh.begin(), fresh.end());
    const double sync_fresh = fresh[fresh.size() / 2];

    fs::remove_all(root);
    std::printf("tick %.3f ms, ps -e %.3f ms: ratio %.3f (goal <= 0.1)\n", tick, ps, tick / ps);
    std::printf(
        "sync into an existing slot %.1f ms, cp -a into a new folder %.1f ms: ratio %.3f "
        "(goal <= 1.3)\n",
        sync, cp, sync / cp);
    std::printf("  cp -a onto an existing copy %.1f ms: sync ratio to it %.3f\n", cp_over,
                sync / cp_over);
    std::printf("  sync into a new slot %.1f ms: ratio to cp -a into a new folder %.3f\n",
                sync_fresh, sync_fresh / cp);
    std::printf(
        "  sync after the game rewrote every file %.1f ms: ratio to cp -a onto an existing "
        "copy %.3f\n",
        sync_rewritten, sync_rewritten / cp_over);
    std::printf(
        "durable floor, cp -a then sync -f: into a new folder %.1f ms, onto an existing copy "
        "%.1f ms\n  sync into a new slot: ratio %.3f (goal <= 1.3); after a rewrite: ratio %.3f "
        "(goal <= 1.3)\n",
        cp_durable, cp_over_durable, sync_fresh / cp_durable, sync_rewritten / cp_over_durable);
    return 0;
}
