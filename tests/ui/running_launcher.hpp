#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mg::testing {

// Puts the launcher program into `folder` as the player's copy of it, unless it is there.
void place_launcher_program(const std::filesystem::path& folder);

// The launcher program as a player starts it, in `folder` (its launcher folder, holding the
// program: place_launcher_program), on the platform the tests use, its live save folder under
// `system_drive` and its update check refused at once (nothing listens where it asks). Its
// console lines are read as it prints them. Killed when this ends, unless it has ended before.
class RunningLauncher {
  public:
    RunningLauncher(const std::filesystem::path& folder, const std::string& system_drive);
    ~RunningLauncher();
    RunningLauncher(const RunningLauncher&) = delete;
    RunningLauncher& operator=(const RunningLauncher&) = delete;

    // Reads its console until it prints `line`; false when it ends first, or prints nothing more
    // for `quiet_limit` (a safety net for a launcher stuck in a box it was not expected to show).
    bool wait_for_line(const std::string& line,
                       std::chrono::milliseconds quiet_limit = std::chrono::minutes(1));
    // Every console line read so far, without line ends.
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether it still runs (it may be waiting in a message box).
    bool running();
    // Ends it by force, as a crash or the task manager would, and waits until it is gone.
    void kill();

  private:
    // The system's hold on the process and on the read end of its standard output.
    struct Process;
    // What it printed next: waits up to `quiet_limit` for output; empty when it ended (its end
    // of the output closed) or stayed silent that long, and then the output is closed here.
    std::string read_more(std::chrono::milliseconds quiet_limit);

    std::unique_ptr<Process> process_;
    bool output_open_ = true;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The environment the launcher is started with, beside the inherited one.
std::vector<std::pair<std::string, std::string>> launcher_environment(
    const std::string& system_drive);

}  // namespace mg::testing
