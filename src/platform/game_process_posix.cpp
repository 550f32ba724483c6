#include "platform/game_process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/user_environment.hpp"

extern char** environ;

namespace mg {
namespace {

// How long the kill waits for the game to be gone before it lets the next tick look again.
constexpr auto kill_wait_limit = std::chrono::seconds(5);
constexpr auto kill_poll_interval = std::chrono::milliseconds(10);

GameStartResult refused(int error, const std::filesystem::path& file) {
    return {GameStartFailure::refused, std::error_code(error, std::generic_category()), file};
}

// Windows programs start with the "MZ" of their DOS header. An archive packed on a Unix system
// may give one the executable bit, yet only the runner can start it. Sets `error` when the file
// cannot be opened.
bool is_windows_program(const std::filesystem::path& file, int& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char start[2] = {};
    ssize_t got = 0;
    do {
        got = ::read(fd, start, sizeof start);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof start) && start[0] == 'M' && start[1] == 'Z';
}

bool is_executable_file(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

// The runner program as a path, looked up in PATH the way a shell would, without a shell: the
// setting names one program, never a command line. Nothing when PATH has no such program.
std::optional<std::filesystem::path> find_program(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const std::string search =
        environment_variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::stringstream folders(search);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (is_executable_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The launcher's environment as "NAME=value" entries, without the withheld variables.
std::vector<std::string> game_environment(const std::vector<std::string>& withheld_variables) {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (std::find(withheld_variables.begin(), withheld_variables.end(), name) ==
            withheld_variables.end()) {
            kept.emplace_back(text);
        }
    }
    return kept;
}

// Pointers into `texts` ending in a null pointer, as exec takes them.
std::vector<char*> exec_list(std::vector<std::string>& texts) {
    std::vector<char*> list;
    list.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
}

// Runs in the grandchild between fork and exec: async-signal-safe calls only.
[[noreturn]] void become_game(const char* working_folder, char* const argv[], char* const envp[],
                              int report_fd) {
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(null_fd, STDOUT_FILENO);
        ::dup2(null_fd, STDERR_FILENO);
        if (null_fd > STDERR_FILENO) {
            ::close(null_fd);
        }
    }
    // The game keeps none of the launcher's files open.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    int error = 0;
    if (::chdir(working_folder) != 0) {
        error = errno;
    } else {
        ::execve(argv[0], argv, envp);
        error = errno;
    }
    [[maybe_unused]] const auto written = ::write(report_fd, &error, sizeof error);
    ::_exit(127);
}

struct ProcessEntry {
    pid_t pid = 0;
    std::string name;
    char state = '?';
};

// Read with plain system calls: the running check reads every process on every refresh tick.
std::optional<std::string> read_small_file(int folder_fd, const char* path) {
    const int fd = ::openat(folder_fd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[512];
    ssize_t size = 0;
    do {
        size = ::read(fd, buffer, sizeof buffer);
    } while (size < 0 && errno == EINTR);
    ::close(fd);
    if (size <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(size));
}

// The process's name, as cheap to get as the kernel allows.
std::optional<std::string> read_name(int proc_fd, const std::string& pid_text) {
    auto name = read_small_file(proc_fd, (pid_text + "/comm").c_str());
    if (name && !name->empty() && name->back() == '\n') {
        name->pop_back();
    }
    return name;
}

// 'R', 'S', ... or 'Z' for an ended process not yet reaped; nullopt when gone.
std::optional<char> read_state(int proc_fd, const std::string& pid_text) {
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const auto line = read_small_file(proc_fd, (pid_text + "/stat").c_str());
    if (!line) {
        return std::nullopt;
    }
    const auto close = line->rfind(')');
    if (close == std::string::npos || close + 2 >= line->size()) {
        return std::nullopt;
    }
    return (*line)[close + 2];
}

std::optional<ProcessEntry> read_process(int proc_fd, const std::string& pid_text, pid_t pid) {
    auto name = read_name(proc_fd, pid_text);
    if (!name) {
        return std::nullopt;
    }
    ProcessEntry entry{pid, std::move(*name), '?'};
    // Only a game's state matters; reading it for every process would cost the tick dearly.
    if (entry.name.find(game_executable_name) != std::string::npos) {
        const auto state = read_state(proc_fd, pid_text);
        if (!state) {
            return std::nullopt;
        }
        entry.state = *state;
    }
    return entry;
}

std::optional<ProcessEntry> read_process(pid_t pid) {
    return read_process(AT_FDCWD, "/proc/" + std::to_string(pid), pid);
}

// A zombie or dead entry is a game that has ended and only waits to be reaped.
bool is_alive(const ProcessEntry& entry) {
    return entry.state != 'Z' && entry.state != 'X';
}

std::vector<ProcessEntry> list_processes(std::error_code& error) {
    error.clear();
    std::vector<ProcessEntry> processes;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return processes;
    }
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid <= 0) {
            continue;
        }
        // A process may end between the listing and the read.
        if (auto process = read_process(::dirfd(proc), entry->d_name, static_cast<pid_t>(pid))) {
            processes.push_back(std::move(*process));
        }
    }
    ::closedir(proc);
    return processes;
}

bool still_the_game(pid_t pid) {
    const auto process = read_process(pid);
    return process && process->name == game_executable_name && is_alive(*process);
}

}  // namespace

GameStartResult start_game_process(const std::filesystem::path& executable,
                                   const std::filesystem::path& working_folder,
                                   const std::string& wine_command,
                                   const std::vector<std::string>& withheld_variables) {
    int open_error = 0;
    const bool windows_program = is_windows_program(executable, open_error);
    if (open_error != 0) {
        return refused(open_error, executable);
    }
    std::vector<std::string> arguments;
    if (windows_program) {
        if (wine_command.empty()) {
            return {GameStartFailure::no_runner_set, {}, {}};
        }
        const auto runner = find_program(wine_command);
        if (!runner) {
            return {GameStartFailure::runner_not_found, {}, wine_command};
        }
        arguments = {runner->string(), std::filesystem::absolute(executable).string()};
    } else {
        arguments = {std::filesystem::absolute(executable).string()};
    }
    // Built before the fork: the child may only make async-signal-safe calls.
    const std::vector<char*> argv = exec_list(arguments);
    std::vector<std::string> environment = game_environment(withheld_variables);
    const std::vector<char*> envp = exec_list(environment);
    const std::string folder = working_folder.string();

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return refused(errno, executable);
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return refused(error, executable);
    }
    if (child == 0) {
        // The intermediate child leaves at once, so the game is adopted by init and the
        // launcher neither waits for it nor leaves a zombie behind.
        ::close(report[0]);
        ::setsid();
        const pid_t game = ::fork();
        if (game == 0) {
            become_game(folder.c_str(), argv.data(), envp.data(), report[1]);
        }
        if (game < 0) {
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        return refused(error,
                       arguments.size() > 1 ? std::filesystem::path(arguments[0]) : executable);
    }
    return {};
}

bool game_is_running(std::error_code& error) {
    for (const ProcessEntry& process : list_processes(error)) {
        if (process.name.find(game_executable_name) != std::string::npos && is_alive(process)) {
            return true;
        }
    }
    return false;
}

void kill_game(std::error_code& error) {
    std::vector<pid_t> killed;
    for (const ProcessEntry& process : list_processes(error)) {
        if (process.name == game_executable_name && is_alive(process) &&
            ::kill(process.pid, SIGKILL) == 0) {
            killed.push_back(process.pid);
        }
    }
    // Like a forced kill from the task list, processes it may not end are passed over quietly.
    const auto deadline = std::chrono::steady_clock::now() + kill_wait_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        bool any_left = false;
        for (const pid_t pid : killed) {
            any_left = any_left || still_the_game(pid);
        }
        if (!any_left) {
            return;
        }
        std::this_thread::sleep_for(kill_poll_interval);
    }
}

}  // namespace mg
