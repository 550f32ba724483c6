#include "platform/durable_files.hpp"

#include <windows.h>

#include "core/file_system.hpp"

namespace mg {
namespace {

[[noreturn]] void raise_last_error(const char* action, const std::filesystem::path& path) {
    raise_file_error(std::error_code(static_cast<int>(GetLastError()), std::system_category()),
                     action, path);
}

}  // namespace

void begin_flush(const std::filesystem::path&) {}

void flush_file(const std::filesystem::path& file) {
    // FlushFileBuffers needs write access, which a read-only file refuses: lift the flag
    // for the flush and put it back after.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        raise_last_error("cannot flush", file);
    }
    const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (read_only) {
        SetFileAttributesW(file.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool opened = handle != INVALID_HANDLE_VALUE;
    const bool flushed = opened && FlushFileBuffers(handle);
    const DWORD error = GetLastError();
    if (opened) {
        CloseHandle(handle);
    }
    if (read_only) {
        SetFileAttributesW(file.c_str(), attributes);
    }
    if (!flushed) {
        SetLastError(error);
        raise_last_error("cannot flush", file);
    }
}

void flush_folder(const std::filesystem::path&) {}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return;
    }
    // A read-only target refuses to be replaced: lift its flag and try once more.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(to.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) &&
        MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return;
    }
    SetLastError(error);
    raise_last_error("cannot replace", to);
}

}  // namespace mg
