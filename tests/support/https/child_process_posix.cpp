/*
 * Starts and supervises child processes through posix_spawnp and waitpid. spawn hands back a Child
 * holding the pid and, when asked for, the write end of a pipe to the child's stdin; has_exited
 * polls that child and stop ends it, while run starts a program and waits in one call. The kernel
 * gives out an exit status once, so whichever call sees the exit first uses up the pid. The
 * remaining functions read files, convert paths and probe a loopback port.
 */
#include "child_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mg::testing::detail {
namespace {

// Folds a wait status into one int the way shells do: a normal exit gives its own code, and death
// by SIGKILL (9) gives 128 + 9 = 137.
int decode_status(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// posix_spawn file actions are freed on every exit path.
struct FileActions {
    posix_spawn_file_actions_t value;
    FileActions() { posix_spawn_file_actions_init(&value); }
    ~FileActions() { posix_spawn_file_actions_destroy(&value); }
};

}  // namespace

Child spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty())
        throw std::runtime_error("spawn: empty command line");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // O_CLOEXEC keeps the original pipe descriptors out of the new program, while the dup2 onto fd
    // 0 makes a copy without that flag. If the child also held the write end, closing ours would
    // never give it end of file.
    int stdin_fds[2] = {-1, -1};
    if (options.stdin_pipe && pipe2(stdin_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe for '" + argv[0] + "'");
    FileActions actions;
    if (options.stdin_pipe)
        posix_spawn_file_actions_adddup2(&actions.value, stdin_fds[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions.value, 0, "/dev/null", O_RDONLY, 0);
    if (!options.stdout_stderr_file.empty()) {
        // Fd 1 must be opened before it is copied to fd 2. Both then share one open file in append
        // mode, so neither stream overwrites the other.
        posix_spawn_file_actions_addopen(&actions.value, 1, options.stdout_stderr_file.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions.value, 1, 2);
    }

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions.value, nullptr, args.data(), environ);
    if (stdin_fds[0] >= 0)
        close(stdin_fds[0]);
    // posix_spawnp reports failure through its return value, not errno, hence strerror(rc).
    if (rc != 0) {
        if (stdin_fds[1] >= 0)
            close(stdin_fds[1]);
        throw std::runtime_error("cannot start '" + argv[0] + "': " + std::strerror(rc));
    }
    return Child{pid, stdin_fds[1], false};
}

int run(const std::vector<std::string>& argv, const SpawnOptions& options) {
    const pid_t pid = static_cast<pid_t>(spawn(argv, options).process);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed for " + argv[0]);
    }
    return decode_status(status);
}

namespace {

bool pid_has_exited(pid_t pid, int& exit_code) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        exit_code = decode_status(status);
        return true;
    }
    if (r < 0 && errno == ECHILD) {  // already reaped elsewhere
        exit_code = -1;
        return true;
    }
    // Here waitpid normally returned 0: the child is still running and exit_code is left
    // untouched.
    return false;
}

}  // namespace

bool has_exited(Child& child, int& exit_code) {
    return pid_has_exited(static_cast<pid_t>(child.process), exit_code);
}

void close_stdin(Child& child) {
    if (child.stdin_writer >= 0)
        close(static_cast<int>(child.stdin_writer));
    child.stdin_writer = -1;
}

void stop(Child& child) {
    close_stdin(child);
    const auto pid = static_cast<pid_t>(child.process);
    // Forgetting the pid first makes a second stop do nothing. Values of 0 or below must not reach
    // kill, where they address groups of processes.
    child.process = -1;
    if (pid <= 0)
        return;
    int code = 0;
    if (pid_has_exited(pid, code))
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pid_has_exited(pid, code))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end and
    // collects the status, leaving no zombie.
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string program_path(const std::filesystem::path& path) {
    return path.string();
}

bool loopback_accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

long current_process_id() {
    return static_cast<long>(getpid());
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened yields an empty string, not an error, so a caller may poll for
    // one that does not exist yet.
    out << in.rdbuf();
    return out.str();
}

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace mg::testing::detail
