#include "platform/game_process.hpp"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace mg {
namespace {

// How long the kill waits for the game to be gone before it lets the next tick look again.
constexpr DWORD kill_wait_limit_ms = 5000;

const wchar_t* const game_name_wide = L"MOSSGROVE.exe";

// A code of the shell or the task list, told by its number ("error 2") as the launcher has always
// told them. The shell's codes for a missing file or path and a refused access share their
// numbers with the system's, and compare equal to the matching std::errc.
class NumberedErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows error number"; }
    std::string message(int code) const override {
        return "error " + std::to_string(static_cast<DWORD>(code));
    }
    std::error_condition default_error_condition(int code) const noexcept override {
        switch (code) {
            case SE_ERR_FNF:
            case SE_ERR_PNF:
                return std::errc::no_such_file_or_directory;
            case SE_ERR_ACCESSDENIED:
                return std::errc::permission_denied;
            default:
                return {code, *this};
        }
    }
};

std::error_code numbered_error(DWORD code) {
    static const NumberedErrorCategory category;
    return {static_cast<int>(code), category};
}

// Walks the task list without starting a console program, so no window flashes on every tick.
// Visits nothing and sets `error` when the list cannot be taken.
template <typename Visit>
void for_each_process(std::error_code& error, Visit visit) {
    error.clear();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        error = numbered_error(GetLastError());
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        visit(entry);
    }
    CloseHandle(snapshot);
}

// Takes variables out of the launcher's own environment for as long as it lives and puts them
// back afterwards. The shell gives a program it starts a copy of the caller's environment and
// takes no other, so this is how the game starts without them. Only the UI thread starts games,
// and the launcher reads its settings once at start-up, so nothing misses them meanwhile.
class WithheldEnvironment {
  public:
    explicit WithheldEnvironment(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const std::wstring wide_name(name.begin(), name.end());
            const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
            if (size == 0) {
                continue;
            }
            std::wstring value(size, L'\0');
            const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
            value.resize(length);
            if (SetEnvironmentVariableW(wide_name.c_str(), nullptr)) {
                saved_.emplace_back(wide_name, std::move(value));
            }
        }
    }
    WithheldEnvironment(const WithheldEnvironment&) = delete;
    WithheldEnvironment& operator=(const WithheldEnvironment&) = delete;
    ~WithheldEnvironment() {
        for (const auto& [name, value] : saved_) {
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
    }

  private:
    std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

}  // namespace

GameStartResult start_game_process(const std::filesystem::path& executable,
                                   const std::filesystem::path& /*working_folder*/,
                                   const std::string& /*wine_command*/,
                                   const std::vector<std::string>& withheld_variables) {
    const WithheldEnvironment withheld(withheld_variables);
    // No folder of its own: the game inherits the launcher's working directory, which is the
    // launcher folder. NOASYNC: the process exists, with its copy of the environment, before the
    // variables are put back.
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    const std::wstring file = executable.wstring();
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request)) {
        const auto code = reinterpret_cast<INT_PTR>(request.hInstApp);
        return {GameStartFailure::refused, numbered_error(static_cast<DWORD>(code)), executable};
    }
    return {};
}

bool game_is_running(std::error_code& error) {
    bool running = false;
    for_each_process(error, [&](const PROCESSENTRY32W& entry) {
        running = running || std::wcsstr(entry.szExeFile, game_name_wide) != nullptr;
    });
    return running;
}

void kill_game(std::error_code& error) {
    std::vector<HANDLE> killed;
    for_each_process(error, [&](const PROCESSENTRY32W& entry) {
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
