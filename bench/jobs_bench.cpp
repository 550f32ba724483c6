// The longest time the UI thread processes no event while a slot of 200 files, 50 MB in all, is
// loaded by Run and while a sync copies one, against the time of one copy_tree of that slot into
// a new folder (median), in the same invocation, and prints the ratios:
//   Run, on the UI thread:  run_mossgrove called from a UI callback, as the Run button does today
//   Run, as a job:          its load on the job queue through the Qt adapter, the cue on the UI
//   thread sync, on the UI thread: watch_step called from a UI callback, as the refresh tick does
//   today sync, as a job:         the quick look on the UI thread, the copy on the job queue
//   Run, through the window:  a click on the main window's Run button, until its job has ended
//   sync, through the window: an immediate refresh of the main window that finds a new save,
//                             until its sync job has ended
// The UI thread's pauses are seen by a timer that ticks every millisecond and keeps the longest
// time between two ticks (and from the start and to the end of the work).
// Usage: QT_QPA_PLATFORM=offscreen jobs_bench [runs]

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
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

#include "app/job_queue.hpp"
#include "app/run.hpp"
#include "app/sync.hpp"
#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/interaction.hpp"
#include "save_folders.hpp"
#include "slots/live_save.hpp"
#include "slots/marker.hpp"
#include "slots/save_summary.hpp"
#include "ui/launcher_app.hpp"
#include "ui/main_window.hpp"
#include "ui/pictures.hpp"
#include "ui/qt_job_runner.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int slot_files = 200;
constexpr std::size_t slot_bytes = 50 * 1024 * 1024;

double ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Silent : public mg::Interaction {
  public:
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void inform(const std::string&, const std::string&) override {}
    void play_sound(const std::string&) override {}
    void open_web_page(const std::string&) override {}
};

// A launcher folder with slot "big" (200 files, 50 MB) and a build whose game ends at once.
mg::LauncherPaths make_launcher(const fs::path& root) {
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = root / "live";
    fs::create_directories(paths.live_save_folder);
    const fs::path slot = paths.slots_folder / "big";
    fs::create_directories(slot);
    mg::write_new_marker(slot, "big");
    bench::fill_save_folder(slot, slot_files, slot_bytes);
    const fs::path game = paths.builds_folder / "quick" / "MOSSGROVE.exe";
    fs::create_directories(game.parent_path());
    std::ofstream(game) << "#!/bin/sh\nexit 0\n";
    fs::permissions(game, fs::perms::owner_all, fs::perm_options::add);
    return paths;
}

// Gives every file of `folder` a new modification time, so the next copy out of it copies them.
void touch_all(const fs::path& folder, int generation) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            fs::last_write_time(
                entry.path(), fs::file_time_type::clock::now() + std::chrono::seconds(generation));
        }
    }
}

// Starts `work` from a UI callback; `work` calls its argument once it is done, on the UI thread.
// Returns the longest time in between that the UI thread processed no timer tick.
double longest_pause_ms(const std::function<void(std::function<void()>)>& work) {
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    Clock::time_point last;
    Clock::duration longest{};
    bool measuring = false;
    const auto seen = [&] {
        const auto now = Clock::now();
        if (measuring) {
            longest = std::max(longest, now - last);
        }
        last = now;
    };
    QObject::connect(&ticker, &QTimer::timeout, seen);
    ticker.start(1);
    QTimer::singleShot(20, &loop, [&] {
        measuring = true;
        seen();
        work([&] {
            seen();
            measuring = false;
            loop.quit();
        });
    });
    loop.exec();
    return ms(longest);
}

// Calls `done` on the UI thread once `window` has no load or sync left.
void when_idle(mg::MainWindow* window, std::function<void()> done) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, done = std::move(done)] {
        if (!window->busy_with_a_job()) {
            poll->deleteLater();
            done();
        }
    });
    poll->start(1);
}

// An immediate refresh of `window`, then waits until the sync it may have started has ended.
void refresh_and_settle(mg::MainWindow* window) {
    QEventLoop loop;
    window->refresh();
    when_idle(window, [&] { loop.quit(); });
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);

    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-jobs-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const mg::LauncherPaths paths = make_launcher(root);
    const mg::LauncherSettings settings;
    const fs::path slot = paths.slots_folder / "big";
    const fs::path backups = paths.launcher_folder / "backups";
    Silent interaction;
    mg::JobQueue queue;
    mg::QtJobRunner runner(queue);

    std::vector<double> copy, run_ui, run_job, sync_ui, sync_job;
    int generation = 0;
    const auto copy_once = [&] {
        const fs::path target = root / "copy";
        const auto start = Clock::now();
        mg::copy_tree(slot, target, false);
        copy.push_back(ms(Clock::now() - start));
        fs::remove_all(target);
    };
    // Each load backs up the live folder (the slot loaded before, 50 MB) and copies the slot.
    const auto before_load = [&] {
        fs::remove_all(backups);
        touch_all(paths.live_save_folder, ++generation);
    };
    // Each sync finds a new save: every live file has a new time, so all 50 MB are copied.
    mg::SaveStamp stamp = mg::take_initial_stamp(paths);
    const auto before_sync = [&] { touch_all(paths.live_save_folder, ++generation); };

    mg::run_mossgrove(paths, settings, "big", "quick",
                      interaction);  // the live folder holds the slot
    for (int i = 0; i < runs; ++i) {
        copy_once();

        before_load();
        run_ui.push_back(longest_pause_ms([&](const std::function<void()>& done) {
            mg::run_mossgrove(paths, settings, "big", "quick", interaction);
            done();
        }));
        before_load();
        run_job.push_back(longest_pause_ms([&](std::function<void()> done) {
            runner.submit(mg::make_run_job(
                paths, settings, "big", "quick", runner.here(mg::JobProgressHandler{}),
                runner.here(mg::Job::EndHandler<mg::Done>([&, done](mg::JobEnd<mg::Done> end) {
                    end.result();
                    mg::announce_game_start(interaction);
                    done();
                }))));
        }));

        before_sync();
        sync_ui.push_back(longest_pause_ms([&](const std::function<void()>& done) {
            if (!mg::watch_step(paths, stamp, nullptr)) {
                std::fprintf(stderr, "the sync found no new save\n");
                std::exit(1);
            }
            done();
        }));
        // The catch-up that follows a sync, so that the next sync starts from the same stamp.
        mg::watch_step(paths, stamp, nullptr);
        before_sync();
        sync_job.push_back(longest_pause_ms([&](std::function<void()> done) {
            const mg::WatchFinding finding = mg::look_at_live_save(paths, stamp);
            if (finding != mg::WatchFinding::new_save) {
                std::fprintf(stderr, "the sync found no new save\n");
                std::exit(1);
            }
            runner.submit(mg::make_sync_job(
                paths, finding, runner.here(mg::JobProgressHandler{}),
                runner.here(mg::Job::EndHandler<bool>([&, done](mg::JobEnd<bool> end) {
                    stamp.slot_may_lag = end.result();
                    done();
                }))));
        }));
        mg::watch_step(paths, stamp, nullptr);
        copy_once();
    }
    queue.stop();

    // The window's own path: the launcher's queue and runner, the Run button, the refresh tick.
    std::vector<double> run_window, sync_window;
    {
        mg::LauncherApp app;
        for (const auto& entry : fs::directory_iterator(MG_SHIPPED_DIR)) {
            fs::copy_file(entry.path(), paths.launcher_folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
        app.paths = paths;
        app.settings = settings;
        app.room_table = mg::load_room_table(paths.launcher_folder / "rooms.json");
        app.pictures = mg::load_button_pictures(paths.launcher_folder);
        app.screen_width = 1920;
        app.screen_height = 1080;
        app.save_stamp = mg::take_initial_stamp(paths);
        mg::MainWindow* window = mg::open_main_window(app);
        auto* run_button = window->findChild<QPushButton*>("button_winmenu_start");
        window->findChild<QComboBox*>("combobox_winmenu_saveslist")->setEditText("big");
        window->findChild<QComboBox*>("combobox_winmenu_versionslist")->setEditText("quick");
        try {
            for (int i = 0; i < runs; ++i) {
                before_load();
                // The tick would sync the touched live folder first; let it, before measuring.
                refresh_and_settle(window);
                run_window.push_back(longest_pause_ms([&](std::function<void()> done) {
                    run_button->click();
                    if (!window->busy_with_a_job()) {
                        std::fprintf(stderr, "the Run button started no load\n");
                        std::exit(1);
                    }
                    when_idle(window, std::move(done));
                }));
                refresh_and_settle(window);

                before_sync();
                sync_window.push_back(longest_pause_ms([&](std::function<void()> done) {
                    window->refresh();
                    if (!window->busy_with_a_job()) {
                        std::fprintf(stderr, "the refresh found no new save\n");
                        std::exit(1);
                    }
                    when_idle(window, std::move(done));
                }));
                refresh_and_settle(window);
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "the window failed: %s\n", failure.what());
            return 1;
        }
        app.stop_work();
    }

    const double copy_ms = median(copy);
    const auto line = [&](const char* what, const std::vector<double>& pauses, const char* goal) {
        const double pause = median(pauses);
        std::printf("%-28s longest pause %9.3f ms  ratio %.3f%s\n", what, pause, pause / copy_ms,
                    goal);
    };
    std::printf("reference: copy_tree of a %d-file, %zu MB slot   %9.3f ms (median of %zu)\n",
                slot_files, slot_bytes / (1024 * 1024), copy_ms, copy.size());
    line("Run, on the UI thread", run_ui, "");
    line("Run, as a job", run_job, " (goal <= 0.05)");
    line("sync, on the UI thread", sync_ui, "");
    line("sync, as a job", sync_job, " (goal <= 0.05)");
    line("Run, through the window", run_window, " (goal <= 0.05)");
    line("sync, through the window", sync_window, " (goal <= 0.05)");

    fs::remove_all(root);
    return 0;
}
