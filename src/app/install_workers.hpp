#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "builds/installer.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// The launcher's running installs, each on a worker thread of its own. Owned by the launcher,
// which stops them when it ends; the destructor does the same (stop_all).
class InstallWorkers {
  public:
    InstallWorkers() = default;
    // stop_all().
    ~InstallWorkers();
    InstallWorkers(const InstallWorkers&) = delete;
    InstallWorkers& operator=(const InstallWorkers&) = delete;

    // Any thread. Runs install_build on a new worker thread and returns at once. A failure there
    // is written with its trace to the error output, never to the error report; a stop request
    // ends it quietly.
    void launch(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& name, const std::string& tag, std::shared_ptr<DownloadView> view,
                std::function<void()> refresh);

    // At the end of the launcher: running installs stop at their next hand-over; waits for them.
    void stop_all();

    // Waits for every running install to end on its own.
    void wait_all();

  private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Takes the running workers out of the list, so that they are joined outside the lock.
    std::list<Worker> take_workers();

    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace mg
