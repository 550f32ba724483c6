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

constexpr int quiet_limit_ms = 60000;

// This process's environment with `changes` ("NAME=value") put in.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto name = text.substr(0, text.find('=') + 1);
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& change) { return change.starts_with(name); })) {
            result.emplace_back(text);
        }
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

}  // namespace

void place_launcher_program(const fs::path& folder) {
    if (!fs::exists(folder / "mossgrove-launcher")) {
        fs::copy_file(MG_LAUNCHER_EXE, folder / "mossgrove-launcher");
    }
}

RunningLauncher::RunningLauncher(const fs::path& folder, const std::string& system_drive) {
    std::vector<std::string> environment =
        environment_with({"QT_QPA_PLATFORM=offscreen", "SystemDrive=" + system_drive,
                          "MOSSGROVE_UPDATE_TAGS_URL=https://127.0.0.1:1/tags"});
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = (folder / "mossgrove-launcher").string();
    char* argv[] = {program.data(), nullptr};

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for the launcher's console");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (error != 0) {
        ::close(output[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
    output_ = output[0];
}

RunningLauncher::~RunningLauncher() {
    kill();
    if (output_ >= 0) {
        ::close(output_);
    }
}

bool RunningLauncher::wait_for_line(const std::string& line) {
    for (;;) {
        if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) {
            return true;
        }
        if (output_ < 0) {
            return false;
        }
        pollfd ready{output_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, quiet_limit_ms);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = polled > 0 ? ::read(output_, buffer, sizeof buffer) : 0;
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Ended (its end of the pipe closed), or silent for too long.
            ::close(output_);
            output_ = -1;
            continue;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }
}

bool RunningLauncher::running() {
    if (pid_ < 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void RunningLauncher::kill() {
    if (pid_ < 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace mg::testing
