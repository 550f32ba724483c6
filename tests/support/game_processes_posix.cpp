#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/stand_in_game.hpp"

extern char** environ;

namespace mg::testing {

std::optional<ProcessState> process_state(ProcessId pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    return ProcessState{line.substr(open + 1, close - open - 1), line[close + 2]};
}

// Gone, or ended and only waiting to be reaped.
bool process_gone(ProcessId pid) {
    const auto state = process_state(pid);
    return !state || state->state == 'Z' || state->state == 'X';
}

// Live processes named `name` whose working directory is `folder`: the games this test
// started, whatever other tests on the machine run at the same time.
std::vector<ProcessId> processes_in(const std::filesystem::path& folder, const std::string& name) {
    std::vector<ProcessId> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string text = entry.path().filename().string();
        if (text.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const ProcessId pid = std::stoi(text);
        const auto state = process_state(pid);
        if (!state || state->name != name || process_gone(pid)) {
            continue;
        }
        std::error_code error;
        const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
        if (!error && cwd == folder) {
            found.push_back(pid);
        }
    }
    return found;
}

// Starts `program` as a direct child of the test, in `folder`.
ProcessId spawn_child(const std::filesystem::path& program, const std::filesystem::path& folder,
                      bool /*inherit_handles*/) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    ProcessId pid = 0;
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::current_path(previous);
    if (error != 0) {
        throw std::runtime_error("cannot start " + path);
    }
    return pid;
}

// Ends a child the test started and reaps it.
void end_child(ProcessId pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace mg::testing
