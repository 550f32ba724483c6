#include "platform/durable_files.hpp"

#include <windows.h>

namespace mg {
namespace {

std::error_code windows_error(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

}  // namespace

void begin_flush(const std::filesystem::path&, std::error_code& error) {
    error.clear();
}

void settle_file_system(const std::filesystem::path&) {
    // Windows has no flush of a whole volume short of administrator rights; each file is
    // flushed by itself.
}

void flush_file(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    // FlushFileBuffers needs write access, which a read-only file refuses: lift the flag
    // for the flush and put it back after.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = windows_error(GetLastError());
        return;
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
    const DWORD failure = GetLastError();
    if (opened) {
        CloseHandle(handle);
    }
    if (read_only) {
        SetFileAttributesW(file.c_str(), attributes);
    }
    if (!flushed) {
        error = windows_error(failure);
    }
}

void flush_folder(const std::filesystem::path&, std::error_code& error) {
    error.clear();
}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    error.clear();
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return;
    }
    // A read-only target refuses to be replaced: lift its flag and try once more.
    const DWORD failure = GetLastError();
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (failure == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(to.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) &&
        MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return;
    }
    error = windows_error(failure);
}

}  // namespace mg
