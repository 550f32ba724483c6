#include "platform/file_lock.hpp"

#include <windows.h>

#include "platform/long_paths.hpp"

namespace mg {
namespace {

// Every holder locks the same first byte; a lock may lie past the end of the (empty) file.
constexpr DWORD locked_bytes = 1;

HANDLE as_handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

void FileLock::release() noexcept {
    if (held()) {
        OVERLAPPED start{};
        UnlockFileEx(as_handle(handle_), 0, locked_bytes, 0, &start);
        CloseHandle(as_handle(handle_));
        handle_ = none;
    }
}

FileLock try_lock_file(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    const std::wstring path = extended_length_path(file).wstring();
    // No security attributes: the handle is not inheritable, so a game started from here never
    // keeps the lock after the launcher ends. Others may read and write the file meanwhile (a
    // virus scanner, say); only its deletion waits for the lock to end.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return {};
    }
    OVERLAPPED start{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, locked_bytes, 0,
                    &start)) {
        const DWORD failure = GetLastError();
        CloseHandle(handle);
        if (failure != ERROR_LOCK_VIOLATION) {
            error = std::error_code(static_cast<int>(failure), std::system_category());
        }
        return {};
    }
    return FileLock(reinterpret_cast<std::intptr_t>(handle));
}

}  // namespace mg
