// Times how long one refresh tick of the main window blocks the UI thread, with 200 slots and
// 50 builds, against starting and reaping one `ps -e` in the same invocation (medians), and
// prints the ratios:
//   tick:         a tick that finds the folders as the last one left them
//   tick, listed: a tick after a slot was added or removed, so the saves list is rebuilt
// The tick includes the event processing it causes (layout, repaint requests).
// Usage: QT_QPA_PLATFORM=offscreen ui_bench [runs]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.hpp"
#include "slots/marker.hpp"
#include "slots/save_summary.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/main_window.hpp"
#include "ui/pictures.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median_ms(int runs, const std::function<void(int)>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void run_ps() {
    char program[] = "ps";
    char option[] = "-e";
    char* argv[] = {program, option, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ps", &actions, nullptr, argv, environ) != 0) {
        std::perror("ps");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

void write_file(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// A launcher folder with `slot_count` slots, `build_count` builds and a loaded slot "slot 0".
mg::LauncherPaths make_launcher(const fs::path& root, int slot_count, int build_count) {
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = root / "live";
    fs::create_directories(paths.live_save_folder);
    for (const auto& entry : fs::directory_iterator(MG_SHIPPED_DIR)) {
        fs::create_directories(paths.launcher_folder);
        fs::copy_file(entry.path(), paths.launcher_folder / entry.path().filename());
    }
    for (int i = 0; i < slot_count; ++i) {
        const auto slot = paths.slots_folder / ("slot " + std::to_string(i));
        fs::create_directories(slot);
        mg::write_new_marker(slot, "slot " + std::to_string(i));
        write_file(slot / "mossgrove.ini",
                   "[General]\nName=\"Moss\"\nLove=\"3.000000\"\nRoom=\"12.000000\"\n");
        write_file(slot / "file0", std::string(4096, 'x'));
    }
    for (int i = 0; i < build_count; ++i) {
        write_file(paths.builds_folder / ("build " + std::to_string(i)) / "MOSSGROVE.exe",
                   "game");
    }
    // The game's save folder holds slot 0, already synced: the watch step finds no change.
    fs::copy(paths.slots_folder / "slot 0", paths.live_save_folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    mg::LauncherApplication application(argc, argv);
    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);

    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-ui-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto app = std::make_unique<mg::LauncherApp>();
    app->paths = make_launcher(root, 200, 50);
    fs::current_path(app->paths.launcher_folder);
    app->room_table = mg::load_room_table("rooms.json");
    app->pictures = mg::load_button_pictures(app->paths.launcher_folder);
    app->screen_width = 1920;
    app->screen_height = 1080;
    app->save_stamp = mg::take_initial_stamp(app->paths);
    mg::MainWindow* window = mg::open_main_window(*app);
    // The first tick fills the lists and takes the stamp of the loaded slot.
    for (int i = 0; i < 3; ++i) {
        window->refresh();
        QApplication::processEvents();
    }

    const auto tick = [window](int) {
        window->refresh();
        QApplication::processEvents();
    };
    const auto extra = app->paths.slots_folder / "slot extra";
    const double ps_ms = median_ms(runs, [](int) { run_ps(); });
    const double tick_ms = median_ms(runs, tick);
    std::vector<double> listed;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            fs::create_directories(extra);
        } else {
            fs::remove_all(extra);
        }
        // Changing the folder is not part of the tick: done before the clock starts.
        listed.push_back(median_ms(1, tick));
    }
    std::sort(listed.begin(), listed.end());
    const double listed_ms = listed[listed.size() / 2];
    const double ps_again_ms = median_ms(runs, [](int) { run_ps(); });
    const double reference_ms = (ps_ms + ps_again_ms) / 2;

    std::printf("reference: start and reap `ps -e`   %8.3f ms (median of %d, twice)\n",
                reference_ms, runs);
    std::printf("tick, 200 slots, 50 builds          %8.3f ms  ratio %.3f (goal <= 0.1)\n", tick_ms,
                tick_ms / reference_ms);
    std::printf("tick, saves list rebuilt            %8.3f ms  ratio %.3f (goal <= 0.1)\n",
                listed_ms, listed_ms / reference_ms);

    app.reset();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
