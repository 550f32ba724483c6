/*
 * Starts programs with posix_spawnp and collects their ends with waitpid. A caller either runs a
 * program to its end in one call, or spawns it and later polls or stops it. Each ended child can
 * be reaped only once, so a pid must not be used again after its end was reported.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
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

// Follows the shell's convention: exit code 3 stays 3, while a death by SIGKILL (9) gives 137.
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

pid_t spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty())
        throw std::runtime_error("spawn: empty command line");
    // These pointers lead into the strings of `argv`, which must stay alive until the spawn
    // returns; the list must end with a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    FileActions actions;
    // Without a given descriptor the child reads end of file at once and cannot wait on the test's
    // own input.
    if (options.stdin_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions.value, options.stdin_fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions.value, 0, "/dev/null", O_RDONLY, 0);
    if (!options.stdout_stderr_file.empty()) {
        posix_spawn_file_actions_addopen(&actions.value, 1, options.stdout_stderr_file.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Actions run in the order added, so descriptor 1 is already the file when 2 becomes its
        // duplicate.
        posix_spawn_file_actions_adddup2(&actions.value, 1, 2);
    }

    pid_t pid = -1;
    // The error number is the return value; errno is not used for it.
    int rc = posix_spawnp(&pid, args[0], &actions.value, nullptr, args.data(), environ);
    if (rc != 0)
        throw std::runtime_error("cannot start '" + argv[0] + "': " + std::strerror(rc));
    return pid;
}

int run(const std::vector<std::string>& argv, const SpawnOptions& options) {
    pid_t pid = spawn(argv, options);
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed for " + argv[0]);
    }
    return decode_status(status);
}

bool has_exited(pid_t pid, int& exit_code) {
    int status = 0;
    // WNOHANG returns 0 while the child is running, which falls through to false.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        exit_code = decode_status(status);
        return true;
    }
    if (r < 0 && errno == ECHILD) {  // already reaped elsewhere
        exit_code = -1;
        return true;
    }
    return false;
}

void stop(pid_t pid) {
    // kill would take 0 or a negative pid as a process group or as many processes.
    if (pid <= 0)
        return;
    int code = 0;
    // An ended child is reaped by this check, and its pid may then belong to another process, so
    // no signal follows.
    if (has_exited(pid, code))
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (has_exited(pid, code))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught or ignored, so after the 2 seconds of grace a blocking wait is
    // enough to reap the child.
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace mg::testing::detail
