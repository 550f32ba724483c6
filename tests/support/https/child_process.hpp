// Starting and stopping helper programs (openssl, python3) for the HTTPS
// test server. Internal to this folder.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace mg::testing::detail {

struct SpawnOptions {
    std::string stdout_stderr_file;  // both streams are appended here; empty = inherit
    int stdin_fd = -1;               // becomes the child's stdin; -1 = /dev/null
};

// Starts argv[0] (looked up in PATH). Throws std::runtime_error on failure.
pid_t spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

// Runs a program to completion; returns its exit code (128+N if killed by signal N).
int run(const std::vector<std::string>& argv, const SpawnOptions& options);

// Non-blocking check: true and fills exit_code once the child has ended.
bool has_exited(pid_t pid, int& exit_code);

// SIGTERM, a short grace period, then SIGKILL; always reaps the child.
void stop(pid_t pid);

std::string read_text_file(const std::string& path);

}  // namespace mg::testing::detail
