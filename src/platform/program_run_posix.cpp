/*
 * Runs a child process through posix_spawnp and collects what it writes. run_program makes one
 * Pipe per output stream, hands the write ends to the child and closes its own copies; drain then
 * reads until both streams end, and waitpid collects the exit status last. Waiting before reading
 * could hang, because a child blocked on a full pipe never exits.
 */
#include "platform/program_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace mg {
namespace {

// A pipe whose ends close with it; the launcher's end never leaks into other children.
struct Pipe {
    // -1 marks an end that is closed or was never opened, which makes closing twice harmless.
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read() {
        if (read_end >= 0) {
            ::close(read_end);
            read_end = -1;
        }
    }
    void close_write() {
        if (write_end >= 0) {
            ::close(write_end);
            write_end = -1;
        }
    }
};

// Reads both outputs together until both are closed, so a program filling one pipe while the
// launcher waits on the other never blocks.
void drain(Pipe& out, Pipe& err, std::string& output, std::string& error_output,
           const OutputPieceHandler& on_error_output) {
    std::array<char, 16384> buffer{};
    while (out.read_end >= 0 || err.read_end >= 0) {
        // poll skips negative descriptors and reports no events for them, so a stream that has
        // already ended can stay in the array.
        std::array<pollfd, 2> polled{{{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}}};
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < 2; ++i) {
            Pipe& pipe = i == 0 ? out : err;
            std::string& sink = i == 0 ? output : error_output;
            // Events other than POLLIN count too: a hang-up can arrive alone, and the read then
            // returns 0, which closes the end and lets the outer loop finish.
            if (pipe.read_end < 0 || polled[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(pipe.read_end, buffer.data(), buffer.size());
            if (got > 0) {
                sink.append(buffer.data(), static_cast<std::size_t>(got));
                if (i == 1 && on_error_output) {
                    on_error_output(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
                }
            } else if (got == 0 || errno != EINTR) {
                pipe.close_read();
            }
        }
    }
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const OutputPieceHandler& on_error_output) {
    ProgramRun run;
    Pipe out;
    Pipe err;
    if (out.read_end < 0 || err.read_end < 0) {
        run.start_error = std::error_code(errno, std::generic_category());
        return run;
    }
    // The pointers borrow from `program` and `arguments`, and the list must end with a null
    // pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The pipe ends are close-on-exec, but the copies dup2 makes are not, so the program keeps
    // just its standard streams.
    posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(),
                                       environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno.
    if (spawned != 0) {
        run.start_error = std::error_code(spawned, std::generic_category());
        return run;
    }
    // While the launcher holds a write end, that pipe never reports its end and drain would not
    // return.
    out.close_write();
    err.close_write();
    drain(out, err, run.output, run.error_output, on_error_output);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            run.start_error = std::error_code(errno, std::generic_category());
            return run;
        }
    }
    // A program that calls exit(3) gives 3; one killed by a signal has no exit status and gives
    // -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace mg
