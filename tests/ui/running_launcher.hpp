#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mg::testing {

// Puts the launcher program into `folder` as the player's copy of it, unless it is there.
void place_launcher_program(const std::filesystem::path& folder);

// The launcher program as a player starts it, in `folder` (its launcher folder, holding the
// program: place_launcher_program), on the offscreen platform, its live save folder under
// `system_drive` and its update check refused at once (nothing listens where it asks). Its
// console lines are read as it prints them. Killed when this ends, unless it has ended before.
class RunningLauncher {
  public:
    RunningLauncher(const std::filesystem::path& folder, const std::string& system_drive);
    ~RunningLauncher();
    RunningLauncher(const RunningLauncher&) = delete;
    RunningLauncher& operator=(const RunningLauncher&) = delete;

    // Reads its console until it prints `line`; false when it ends first, or prints nothing more
    // for a minute (a safety net for a launcher stuck in a box it was not expected to show).
    bool wait_for_line(const std::string& line);
    // Every console line read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether it still runs (it may be waiting in a message box).
    bool running();
    // Ends it by force, as a crash or the task manager would, and waits until it is gone.
    void kill();

  private:
    pid_t pid_ = -1;
    int output_ = -1;  // read end of its standard output
    std::string pending_;
    std::vector<std::string> lines_;
};

}  // namespace mg::testing
