/*
 * Starts the launcher with CreateProcessW and reads its standard output through an anonymous pipe.
 * The constructor sets the environment for the start, hands the child the write end and keeps the
 * process handle and the read end in Process. read_more() polls the pipe and closes it on end or
 * silence; running() and kill() close the process handle once the process has ended. A closed
 * handle is set to null, which the other methods and the destructor check.
 */
#include "running_launcher.hpp"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "scoped_environment.hpp"

namespace mg::testing {

namespace fs = std::filesystem;

// A null handle means there is no process, or no open pipe.
struct RunningLauncher::Process {
    HANDLE process = nullptr;
    HANDLE output = nullptr;
};

RunningLauncher::RunningLauncher(const fs::path& folder, const std::string& system_drive)
    : process_(std::make_unique<Process>()) {
    // The launcher inherits this process's environment, changed for the time of its start.
    ScopedEnvironment environment;
    for (const auto& [name, value] : launcher_environment(system_drive)) {
        environment.set(name, value);
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
        throw std::runtime_error("cannot make a pipe for the launcher's console");
    }
    // CreatePipe made both ends inheritable. The read end is for this process alone; the launcher
    // should inherit just the write end.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    // Standard input and standard error share this one handle to the null device, so input ends at
    // once and error output is discarded.
    HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = write_end;
    startup.hStdError = nothing;
    const fs::path program = folder / fs::path(MG_LAUNCHER_EXE).filename();
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // the command line, so it gets a mutable string and not a literal.
    std::wstring command = L"\"" + program.wstring() + L"\"";
    PROCESS_INFORMATION started{};
    // No console of its own: its output goes to the pipe, and no console host outlives it.
    const BOOL ok = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &started);
    // The launcher has its own inherited copies by now. If this process kept the write end, the
    // pipe would never break and read_more() could not tell that the launcher had ended.
    CloseHandle(write_end);
    CloseHandle(nothing);
    if (!ok) {
        CloseHandle(read_end);
        throw std::runtime_error("cannot start " + program.string());
    }
    CloseHandle(started.hThread);
    process_->process = started.hProcess;
    process_->output = read_end;
}

RunningLauncher::~RunningLauncher() {
    kill();
    if (process_->output != nullptr) {
        CloseHandle(process_->output);
    }
}

std::string RunningLauncher::read_more(std::chrono::milliseconds quiet_limit) {
    // Anonymous pipes cannot be waited on with a time limit: look, then read what is there.
    const auto give_up = std::chrono::steady_clock::now() + quiet_limit;
    for (;;) {
        DWORD available = 0;
        // The look fails once the write end is closed and the pipe has been emptied, so output
        // printed just before the end is still returned first.
        if (!PeekNamedPipe(process_->output, nullptr, 0, nullptr, &available, nullptr)) {
            break;  // its end closed: it ended
        }
        if (available > 0) {
            char buffer[4096];
            DWORD got = 0;
            // Bytes are known to be waiting, so ReadFile returns without blocking, with at most
            // one buffer full; the rest is left for the next call.
            if (!ReadFile(process_->output, buffer, sizeof buffer, &got, nullptr) || got == 0) {
                break;
            }
            return std::string(buffer, got);
        }
        // The time is checked after a look that found nothing, so even a limit of zero picks up
        // output that is already there.
        if (std::chrono::steady_clock::now() >= give_up) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CloseHandle(process_->output);
    process_->output = nullptr;
    return {};
}

bool RunningLauncher::running() {
    if (process_->process == nullptr) {
        return false;
    }
    // A timeout of zero asks for the state without waiting.
    if (WaitForSingleObject(process_->process, 0) == WAIT_OBJECT_0) {
        CloseHandle(process_->process);
        process_->process = nullptr;
        return false;
    }
    return true;
}

void RunningLauncher::kill() {
    if (process_->process == nullptr) {
        return;
    }
    TerminateProcess(process_->process, 1);
    // TerminateProcess merely starts the ending. Waiting here makes sure that the process is gone
    // when kill() returns.
    WaitForSingleObject(process_->process, INFINITE);
    CloseHandle(process_->process);
    process_->process = nullptr;
}

}  // namespace mg::testing
