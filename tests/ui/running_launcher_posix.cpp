/*
 * Starts the launcher with posix_spawn and reads its standard output through a pipe. The
 * constructor builds the environment, ties the child's streams to the pipe and /dev/null, and
 * keeps the process id and the read end in Process. read_more() closes that read end when the
 * output ends or stays silent, while running() and kill() reap the child; each sets its field to
 * -1 so that nothing is closed, signalled or waited for twice.
 */
#include "running_launcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// This process's environment with `changes` put in, as "NAME=value" entries.
std::vector<std::string> environment_with(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto name = text.substr(0, text.find('='));
        // An inherited entry is left out when a change has the same name, so a name from the
        // changes does not appear twice: an inherited "SystemDrive=x" gives way to the new value.
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const auto& change) { return change.first == name; })) {
            result.emplace_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        result.push_back(name + "=" + value);
    }
    return result;
}

}  // namespace

// A value of -1 means there is no process, or no open pipe.
struct RunningLauncher::Process {
    pid_t pid = -1;
    int output = -1;
};

RunningLauncher::RunningLauncher(const fs::path& folder, const std::string& system_drive)
    : process_(std::make_unique<Process>()) {
    std::vector<std::string> environment = environment_with(launcher_environment(system_drive));
    std::vector<char*> envp;
    // envp holds pointers into these strings, so environment must stay alive and unchanged until
    // posix_spawn has returned.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = (folder / fs::path(MG_LAUNCHER_EXE).filename()).string();
    char* argv[] = {program.data(), nullptr};

    int output[2];
    // O_CLOEXEC closes both pipe ends in the child when it executes the program. The copy that
    // dup2 puts on standard output does not carry the flag and stays open.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for the launcher's console");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error =
        posix_spawn(&process_->pid, program.c_str(), &actions, nullptr, argv, envp.data());
    // The parent's write end is closed as well, whether or not the start worked. While it stayed
    // open, read() would never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (error != 0) {
        ::close(output[0]);
        process_->pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
    process_->output = output[0];
}

RunningLauncher::~RunningLauncher() {
    kill();
    if (process_->output >= 0) {
        ::close(process_->output);
    }
}

std::string RunningLauncher::read_more(std::chrono::milliseconds quiet_limit) {
    for (;;) {
        pollfd ready{process_->output, POLLIN, 0};
        // Zero means the limit passed in silence. A closed pipe also wakes poll(), and read() then
        // returns 0, so silence and end of output take the same branch below. After an
        // interrupting signal the wait starts again with the full limit.
        const int polled = ::poll(&ready, 1, static_cast<int>(quiet_limit.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = polled > 0 ? ::read(process_->output, buffer, sizeof buffer) : 0;
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::close(process_->output);
            process_->output = -1;
            return {};
        }
        return std::string(buffer, static_cast<std::size_t>(got));
    }
}

bool RunningLauncher::running() {
    if (process_->pid < 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG, waitpid() returns 0 while the child runs and its id once it has ended. That
    // call reaps the child, after which the system may reuse the id, so it must be forgotten here.
    if (::waitpid(process_->pid, &status, WNOHANG) == process_->pid) {
        process_->pid = -1;
        return false;
    }
    return true;
}

void RunningLauncher::kill() {
    if (process_->pid < 0) {
        return;
    }
    ::kill(process_->pid, SIGKILL);
    int status = 0;
    // SIGKILL does not act before ::kill() returns; this waits until the child is gone and reaps
    // it, trying again when a signal interrupts the wait.
    while (::waitpid(process_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    process_->pid = -1;
}

}  // namespace mg::testing
