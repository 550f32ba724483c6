// Starting and stopping helper programs (openssl, python3) for the HTTPS test server, and the
// few other system calls the fixture needs. Internal to this folder; one source per system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mg::testing::detail {

struct SpawnOptions {
    std::string stdout_stderr_file;  // both streams are appended here; empty = inherit
    bool stdin_pipe = false;         // stdin is a pipe the caller writes (Child::stdin_writer)
};

// A started program. On Windows under Wine a Unix program runs detached from its process
// handle, which ends at once: its exit cannot be seen (exit_unknown).
struct Child {
    std::intptr_t process = -1;       // pid on POSIX, process HANDLE on Windows
    std::intptr_t stdin_writer = -1;  // write end of the stdin pipe, or -1
    bool exit_unknown = false;
};

// Starts argv[0] (a path, or a name looked up in PATH). Throws std::runtime_error on failure.
Child spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

// Runs a program to completion; returns its exit code (128+N if killed by signal N).
int run(const std::vector<std::string>& argv, const SpawnOptions& options);

// Non-blocking check: true and fills exit_code once the child has ended. Always false for a
// child whose exit cannot be seen.
bool has_exited(Child& child, int& exit_code);

// Closes the child's stdin pipe: a program watching its stdin takes that as the signal to end.
void close_stdin(Child& child);

// Closes stdin, asks the program to end, then ends it by force; always reaps it.
void stop(Child& child);

// `path` as the helper programs see it: the same path natively, the Unix path under Wine.
std::string program_path(const std::filesystem::path& path);

// Whether something accepts TCP connections on 127.0.0.1:`port`.
bool loopback_accepts(int port);

// The id of this process (a forked child has its own).
long current_process_id();

std::string read_text_file(const std::string& path);

// A path as UTF-8 text, and back.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path from_utf8(const std::string& text);

}  // namespace mg::testing::detail
