#include "platform/game_process.hpp"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cwchar>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace mg {
namespace {

// How long the kill waits for the game to be gone before it lets the next tick look again.
constexpr DWORD kill_wait_limit_ms = 5000;

const wchar_t* const game_name_wide = L"MOSSGROVE.exe";

// Walks the task list without starting a console program, so no window flashes on every tick.
template <typename Visit>
void for_each_process(Visit visit) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        throw LauncherError("OSError",
                            "cannot list processes: error " + std::to_string(GetLastError()));
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        visit(entry);
    }
    CloseHandle(snapshot);
}

}  // namespace

void start_game_process(const std::filesystem::path& executable,
                        const std::filesystem::path& /*working_folder*/,
                        const std::string& /*wine_command*/) {
    // No folder of its own: the game inherits the launcher's working directory, which is the
    // launcher folder.
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", executable.wstring().c_str(), nullptr,
                                           nullptr, SW_SHOWNORMAL);
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code <= 32) {
        const std::string kind = code == SE_ERR_FNF || code == SE_ERR_PNF ? "FileNotFoundError"
                                 : code == SE_ERR_ACCESSDENIED            ? "PermissionError"
                                                                          : "OSError";
        throw LauncherError(kind, "cannot start the game: error " + std::to_string(code) + ": '" +
                                      executable.string() + "'");
    }
}

bool game_is_running() {
    bool running = false;
    for_each_process([&](const PROCESSENTRY32W& entry) {
        running = running || std::wcsstr(entry.szExeFile, game_name_wide) != nullptr;
    });
    return running;
}

void kill_game() {
    std::vector<HANDLE> killed;
    for_each_process([&](const PROCESSENTRY32W& entry) {
        // Image names are matched as the task list matches them: without regard to case.
        if (_wcsicmp(entry.szExeFile, game_name_wide) != 0) {
            return;
        }
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process == nullptr) {
            return;
        }
        if (TerminateProcess(process, 1)) {
            killed.push_back(process);
        } else {
            CloseHandle(process);
        }
    });
    const ULONGLONG deadline = GetTickCount64() + kill_wait_limit_ms;
    for (HANDLE process : killed) {
        const ULONGLONG now = GetTickCount64();
        WaitForSingleObject(process, now < deadline ? static_cast<DWORD>(deadline - now) : 0);
        CloseHandle(process);
    }
}

}  // namespace mg
