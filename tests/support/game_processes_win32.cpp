// The process snapshot header needs the types of windows.h declared first.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include "platform/stand_in_game.hpp"

namespace mg::testing {
namespace {

// The length -1 makes both calls count the terminating null: L"ab" gives size 3 and a text of 2
// characters, and the second call writes its null onto the string's own terminator. A failed size
// query returns 0 and leads to an empty text.
std::string utf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

// Calls `visit` for each entry of one snapshot, with no way to stop early; processes started after
// the snapshot are not seen.
template <typename Visit>
void for_each_process(Visit visit) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        visit(entry);
    }
    CloseHandle(snapshot);
}

}  // namespace

std::optional<ProcessState> process_state(ProcessId pid) {
    std::optional<ProcessState> state;
    for_each_process([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID == static_cast<DWORD>(pid)) {
            // The snapshot carries no run state, so a listed process is reported as running.
            state = ProcessState{utf8(entry.szExeFile), 'R'};
        }
    });
    return state;
}

bool process_gone(ProcessId pid) {
    return !process_state(pid).has_value();
}

// Matches by executable name alone; the folder plays no part here.
std::vector<ProcessId> processes_in(const std::filesystem::path&, const std::string& name) {
    std::vector<ProcessId> found;
    for_each_process([&](const PROCESSENTRY32W& entry) {
        if (utf8(entry.szExeFile) == name) {
            found.push_back(static_cast<ProcessId>(entry.th32ProcessID));
        }
    });
    return found;
}

ProcessId spawn_child(const std::filesystem::path& program, const std::filesystem::path& folder,
                      bool inherit_handles) {
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write to its
    // command line, so it gets a buffer of its own.
    std::wstring command = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr,
                        inherit_handles ? TRUE : FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        throw std::runtime_error("cannot start " + program.string());
    }
    // Closing the handles does not end the process; callers go on with its id.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<ProcessId>(process.dwProcessId);
}

void end_child(ProcessId pid) {
    // Waiting on the handle needs the SYNCHRONIZE right besides the one to terminate.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process != nullptr) {
        TerminateProcess(process, 1);
        // TerminateProcess returns before the process has ended, so this waits for the end, for 5
        // seconds at most.
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

}  // namespace mg::testing
