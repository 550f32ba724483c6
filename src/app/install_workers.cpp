/*
 * Runs each install on its own thread and keeps the threads in a list guarded by a mutex. A worker
 * raises its finished flag as its last step, and the next launch sweeps such workers out. Stopping
 * and waiting both empty the list first, then join without holding the lock.
 */
#include "app/install_workers.hpp"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "app/error_report.hpp"
#include "builds/archive_download.hpp"
#include "builds/installer.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "platform/stacktrace.hpp"

namespace mg {
namespace {

void report_worker_failure(const std::exception& failure) {
    // A LauncherError brings its own trace, which full_failure_report prints; for other types that
    // would show only "(no trace recorded)".
    if (dynamic_cast<const LauncherError*>(&failure) != nullptr) {
        console_error(full_failure_report(failure));
        return;
    }
    // Only the launcher's own errors carry where they were raised; say where it was caught.
    console_error("Traceback (most recent call first):\n" + capture_stacktrace() +
                  short_failure_message(failure));
}

}  // namespace

InstallWorkers::~InstallWorkers() {
    stop_all();
}

std::list<InstallWorkers::Worker> InstallWorkers::take_workers() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so no worker is handed out, and joined, twice.
    return std::exchange(workers_, {});
}

void InstallWorkers::launch(const LauncherPaths& paths, const LauncherSettings& settings,
                            const std::string& name, const std::string& tag,
                            std::shared_ptr<DownloadView> view, std::function<void()> refresh) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread(
        [=, view = std::move(view), refresh = std::move(refresh)](const std::stop_token& stop) {
            // An exception leaving a thread's function would end the whole program, so everything
            // is caught here.
            try {
                run_install(paths, settings, name, tag, *view, refresh, stop);
            } catch (const StopRequested&) {
                // The launcher is ending; the user is gone.
            } catch (const std::exception& failure) {
                report_worker_failure(failure);
            } catch (...) {
                console_error("Traceback (most recent call first):\n" + capture_stacktrace() +
                              "unknown failure in the install worker");
            }
            finished->store(true);
        });

    // Declared before the lock, so it is destroyed after the unlock: the jthread destructors then
    // join outside the mutex.
    std::list<Worker> done;
    std::lock_guard lock(mutex_);
    // Workers that have ended are joined here, so the list only holds running ones.
    for (auto it = workers_.begin(); it != workers_.end();) {
        // Taken before the splice, which moves the node into the other list, where stepping on
        // from it would leave workers_.
        auto next = std::next(it);
        if (it->finished->load()) {
            done.splice(done.end(), workers_, it);
        }
        it = next;
    }
    workers_.push_back(Worker{std::move(thread), std::move(finished)});
}

void InstallWorkers::stop_all() {
    std::list<Worker> running = take_workers();
    // Asks all to stop before joining any, so the installs wind down side by side rather than one
    // after another.
    for (Worker& worker : running) {
        worker.thread.request_stop();
    }
    for (Worker& worker : running) {
        worker.thread.join();
    }
}

void InstallWorkers::wait_all() {
    std::list<Worker> running = take_workers();
    for (Worker& worker : running) {
        worker.thread.join();
    }
}

}  // namespace mg
