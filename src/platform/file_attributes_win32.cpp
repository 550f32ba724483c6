#include "platform/file_attributes.hpp"

#include <windows.h>

#include <atomic>
#include <string>

#include "core/file_system.hpp"

namespace mg {
namespace {

[[noreturn]] void raise_last_error(const char* action, const std::filesystem::path& path) {
    raise_file_error(std::error_code(static_cast<int>(GetLastError()), std::system_category()),
                     action, path);
}

}  // namespace

void copy_times_and_read_only(const std::filesystem::path& from, const std::filesystem::path& to) {
    WIN32_FILE_ATTRIBUTE_DATA source{};
    if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &source)) {
        raise_last_error("cannot read times", from);
    }
    const DWORD target_attributes = GetFileAttributesW(to.c_str());
    const bool is_folder = target_attributes != INVALID_FILE_ATTRIBUTES &&
                           (target_attributes & FILE_ATTRIBUTE_DIRECTORY);
    HANDLE handle = CreateFileW(to.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, is_folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        raise_last_error("cannot set times", to);
    }
    const BOOL set = SetFileTime(handle, nullptr, &source.ftLastAccessTime, &source.ftLastWriteTime);
    CloseHandle(handle);
    if (!set) {
        raise_last_error("cannot set times", to);
    }
    DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        raise_last_error("cannot set read-only flag", to);
    }
    attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    attributes |= source.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    if (!SetFileAttributesW(to.c_str(), attributes)) {
        raise_last_error("cannot set read-only flag", to);
    }
}

void apply_stored_permissions(const std::filesystem::path&, unsigned) {}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const std::wstring name = L"." + target.filename().wstring() + L".partial-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++);
    return target.parent_path() / name;
}

}  // namespace mg
