/*
 * Runs child processes on Windows, with a second route for Unix programs when the tests run under
 * Wine. spawn and run look at the program file first: scripts and ELF binaries go through Wine's
 * Unix spawn and a shell, the rest through CreateProcessW with inherited standard handles. A
 * native Child owns a process handle and perhaps a pipe writer, which stop closes; a Unix one
 * started by spawn has neither and is marked exit_unknown, so has_exited and stop cannot observe
 * it. Strings are UTF-8 throughout and are widened at the API boundary.
 */
#include "child_process.hpp"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <process.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mg::testing::detail {
namespace {

std::wstring wide(const std::string& utf8) {
    // The first call only measures, the second converts. Lengths are passed explicitly, so no
    // terminator is counted: the two bytes of "é" become one wchar_t, and an empty string stays
    // empty.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument has to be quoted, or it would vanish from the command line. Backslashes
    // alone need no quoting, because they are special only in front of a quote.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. Before a quote
        // they are doubled and one more escapes the quote, so one backslash becomes 1 * 2 + 1 = 3;
        // before anything else they are written as they were.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// Wine's own entry points, present only when the tests run under Wine.
using UnixSpawn = LONG(CDECL*)(char* const argv[], int wait);
using UnixFileName = char*(CDECL*)(LPCWSTR dos_name);

UnixSpawn wine_unix_spawn() {
    // Looked up once and kept. The result is null where ntdll has no such export, which the
    // callers take to mean that this is not Wine.
    static const auto spawn = reinterpret_cast<UnixSpawn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    return spawn;
}

// Under Wine the helper programs (python3, openssl) are the build machine's own Unix programs.
// Wine starts those detached from the process handle it returns, so they are run through
// Wine's own Unix spawn instead, which can wait for them.
bool is_unix_program(const std::string& program) {
    if (wine_unix_spawn() == nullptr) {
        return false;
    }
    std::ifstream in(from_utf8(program), std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    // gcount guards against short files. A file that cannot be opened reads 0 bytes, counts as no
    // Unix program and is left to CreateProcessW.
    const bool script = in.gcount() >= 2 && magic[0] == '#' && magic[1] == '!';
    const bool elf = in.gcount() == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
                     magic[3] == 'F';
    return script || elf;
}

int spawn_unix(const std::vector<std::string>& argv, const SpawnOptions& options, bool wait) {
    // The shell puts the output where the caller wants it; stdin stays closed.
    const std::string log = options.stdout_stderr_file.empty()
                                ? "/dev/stderr"
                                : program_path(options.stdout_stderr_file);
    // After -c and its script, sh assigns the next argument to $0 and the others to $@. The
    // program and its arguments therefore pass through without being parsed by the shell, and exec
    // puts the program in the shell's place, so a wait covers the program itself.
    std::vector<std::string> shell{"/bin/sh", "-c",
                                   "exec \"$0\" \"$@\" >>'" + log + "' 2>&1 </dev/null"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (auto& a : shell)
        args.push_back(a.data());
    args.push_back(nullptr);
    const LONG status = wine_unix_spawn()(args.data(), wait ? 1 : 0);
    // With wait set, a nonzero status is the program's own result and goes back to the caller;
    // without it, nonzero means that the start failed.
    if (!wait && status != 0)
        throw std::runtime_error("cannot start '" + argv[0] + "' through Wine");
    return static_cast<int>(status);
}

// Closes its handle at scope end. Both null and INVALID_HANDLE_VALUE count as empty, since Win32
// calls use either one for "no handle".
struct Handle {
    HANDLE value = nullptr;
    ~Handle() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
};

}  // namespace

Child spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty())
        throw std::runtime_error("spawn: empty command line");
    if (is_unix_program(argv[0])) {
        spawn_unix(argv, options, false);
        // There is no handle to wait on and no pipe, even if options.stdin_pipe was set, so the
        // caller needs another way to end this program.
        return Child{-1, -1, true};
    }
    std::wstring command_line;
    // quoted never returns an empty string, so command_line is empty only before the first
    // argument and the separating spaces come out right.
    for (const auto& a : argv)
        command_line += (command_line.empty() ? L"" : L" ") + quoted(wide(a));

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle log, stdin_reader, stdin_writer;
    if (!options.stdout_stderr_file.empty()) {
        // FILE_APPEND_DATA makes each write land at the end of the file, and the share flags let
        // this process read the log while the child still writes it.
        log.value = CreateFileW(wide(options.stdout_stderr_file).c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (options.stdin_pipe) {
        if (!CreatePipe(&stdin_reader.value, &stdin_writer.value, &inherit, 0))
            throw std::runtime_error("cannot create a pipe for '" + argv[0] + "'");
        // The child must not inherit the writer: with its own copy open, it would never see end of
        // file on stdin after close_stdin.
        SetHandleInformation(stdin_writer.value, HANDLE_FLAG_INHERIT, 0);
    } else {
        stdin_reader.value =
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdin_reader.value;
    startup.hStdOutput = log.value != nullptr ? log.value : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = log.value != nullptr ? log.value : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Inheritance must be on for the standard handles to reach the child. CreateProcessW may write
    // into the command line, so it gets the string's own buffer.
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start '" + argv[0] + "': error " +
                                 std::to_string(GetLastError()));
    }
    CloseHandle(process.hThread);
    Child child{reinterpret_cast<std::intptr_t>(process.hProcess), -1, false};
    if (options.stdin_pipe) {
        child.stdin_writer = reinterpret_cast<std::intptr_t>(stdin_writer.value);
        // The writer now belongs to the Child; clearing it here stops the Handle destructor from
        // closing it. The log and reader copies do close on return, as the child has its own.
        stdin_writer.value = nullptr;
    }
    return child;
}

int run(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (!argv.empty() && is_unix_program(argv[0]))
        return spawn_unix(argv, options, true);
    Child child = spawn(argv, options);
    const auto process = reinterpret_cast<HANDLE>(child.process);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

bool has_exited(Child& child, int& exit_code) {
    if (child.exit_unknown || child.process == -1)
        return false;
    const auto process = reinterpret_cast<HANDLE>(child.process);
    // A timeout of 0 only polls. The handle stays open, so the question can be asked again.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    exit_code = static_cast<int>(code);
    return true;
}

void close_stdin(Child& child) {
    if (child.stdin_writer != -1)
        CloseHandle(reinterpret_cast<HANDLE>(child.stdin_writer));
    child.stdin_writer = -1;
}

void stop(Child& child) {
    close_stdin(child);
    if (child.exit_unknown || child.process == -1) {
        child.process = -1;
        return;  // a detached program ends through its stop file or when this process ends
    }
    const auto process = reinterpret_cast<HANDLE>(child.process);
    child.process = -1;
    // Closing stdin above gives the child its cue, and it has 2 s to finish. TerminateProcess does
    // not wait for the end, hence the second wait.
    if (WaitForSingleObject(process, 2000) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    CloseHandle(process);
}

std::string program_path(const std::filesystem::path& path) {
    static const auto unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unix_file_name == nullptr || wine_unix_spawn() == nullptr) {
        return utf8(path);
    }
    // Wine's function takes a full DOS path and returns a buffer from the process heap, which is
    // why HeapFree releases it below.
    char* unix_name = unix_file_name(std::filesystem::absolute(path).wstring().c_str());
    if (unix_name == nullptr)
        throw std::runtime_error("no Unix path for " + utf8(path));
    std::string result(unix_name);
    HeapFree(GetProcessHeap(), 0, unix_name);
    return result;
}

bool loopback_accepts(int port) {
    // Winsock has to be started before the first socket call. The static runs this once and
    // remembers a failure, after which every probe answers false.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    return ok;
}

long current_process_id() {
    return static_cast<long>(_getpid());
}

std::string read_text_file(const std::string& path) {
    // Going through from_utf8 matters here: a plain narrow string would be read in the active code
    // page, breaking names outside ASCII.
    std::ifstream in(from_utf8(path), std::ios::binary);
    std::ostringstream out;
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
