#pragma once

// Helpers for tests that run the stand-in game as a real process. Shared by the platform and
// slot tests; kept header-only beside the tests that use it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/launcher_paths.hpp"
#include "platform/user_environment.hpp"
#include "support/launcher_folder.hpp"
#include "support/scoped_environment.hpp"

namespace mg::testing {

// A launcher folder whose live save folder is where the stand-in game looks for it: under the
// temporary drive, for the real login name (the game runs as this user).
class GameLauncherFolder {
  public:
    GameLauncherFolder() : paths_(folder_.paths()) {
        paths_.username = login_name();
        paths_.live_save_folder = live_save_folder(paths_.system_drive, paths_.username);
        std::filesystem::create_directories(paths_.live_save_folder);
    }
    const LauncherPaths& paths() const { return paths_; }
    const std::filesystem::path& root() const { return folder_.root(); }
    std::filesystem::path live() const { return paths_.live_save_folder; }
    std::filesystem::path saves() const { return paths_.slots_folder; }
    std::filesystem::path versions() const { return paths_.builds_folder; }
    std::filesystem::path launcher() const { return paths_.launcher_folder; }

    // The stand-in game finds this live save folder; every save comes `every_ms` apart, and
    // a game left behind by a failed test ends by itself.
    void point_game_here(ScopedEnvironment& environment, int every_ms = 100) const {
        environment.set("SystemDrive", paths_.system_drive);
        environment.set("MOSSGROVE_STAND_IN_SAVE_EVERY_MS", std::to_string(every_ms));
        environment.set("MOSSGROVE_STAND_IN_RUN_FOR_MS", "30000");
    }

    // Copies the stand-in game into `folder` under `file_name`, ready to run.
    std::filesystem::path install_game(const std::filesystem::path& folder,
                                       const std::string& file_name = "MOSSGROVE.exe") const {
        std::filesystem::create_directories(folder);
        const auto target = folder / file_name;
        std::filesystem::copy_file(MG_STAND_IN_GAME, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

  private:
    LauncherFolder folder_;
    LauncherPaths paths_;
};

// A process id (pid_t on POSIX, a DWORD on Windows).
using ProcessId = int;

struct ProcessState {
    std::string name;
    char state = '?';  // 'Z' or 'X' for ended; Windows tells only running ('R')
};

std::optional<ProcessState> process_state(ProcessId pid);

// Gone, or ended and only waiting to be reaped.
bool process_gone(ProcessId pid);

// Live processes named `name` whose working directory is `folder`: the games this test
// started, whatever other tests on the machine run at the same time. (Windows keeps no
// working directory in its process list: there every live process of that name counts.)
std::vector<ProcessId> processes_in(const std::filesystem::path& folder,
                                    const std::string& name = "MOSSGROVE.exe");

// Polls `condition` until it holds or `limit` has passed; returns whether it held.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Starts `program` as a direct child of the test, in `folder`. It inherits every descriptor not
// marked close-on-exec (POSIX); on Windows it inherits the inheritable handles only when
// `inherit_handles` is set.
ProcessId spawn_child(const std::filesystem::path& program, const std::filesystem::path& folder,
                      bool inherit_handles = false);

// Ends a child the test started and reaps it.
void end_child(ProcessId pid);

}  // namespace mg::testing
