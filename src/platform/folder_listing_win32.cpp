#include "platform/folder_listing.hpp"

#include <windows.h>

#include "platform/long_paths.hpp"

namespace mg {
namespace {

// The common failures as the standard's portable codes, so that callers tell a missing folder
// from a refused one the same way on every system; the rest keep the system's own code.
std::error_code as_error_code(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_DIRECTORY:
            return std::make_error_code(std::errc::not_a_directory);
        case ERROR_ACCESS_DENIED:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_DIR_NOT_EMPTY:
            return std::make_error_code(std::errc::directory_not_empty);
        default:
            return {static_cast<int>(code), std::system_category()};
    }
}

// Whether what a link leads to is a folder: opening the path follows the link.
bool leads_to_folder(const std::filesystem::path& link) {
    HANDLE handle =
        CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;  // a dangling link
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool folder = GetFileInformationByHandle(handle, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    return folder;
}

}  // namespace

std::vector<FolderEntry> list_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    std::vector<FolderEntry> entries;
    const std::filesystem::path extended = extended_length_path(folder);
    // "C:" alone would list the drive's current folder; a trailing separator is there already
    // for a root such as "\\?\C:\".
    std::wstring pattern = extended.native();
    if (!pattern.empty() && pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD attributes = GetFileAttributesW(extended.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            error = as_error_code(code);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            error = std::make_error_code(std::errc::not_a_directory);
        } else if (code != ERROR_FILE_NOT_FOUND) {
            error = as_error_code(code);
        }
        // Otherwise an empty drive: its root lists nothing at all, not even "." and "..".
        return entries;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        FolderEntry entry{.name = name};
        entry.is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.is_folder = entry.is_link ? leads_to_folder(extended / name)
                                        : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        error = as_error_code(code);
    }
    return entries;
}

void remove_entry(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    const std::filesystem::path extended = extended_length_path(path);
    // The entry's own attributes: a link to a folder is itself a folder entry and goes through
    // RemoveDirectoryW, which removes the link and leaves its target alone.
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = as_error_code(GetLastError());
        return;
    }
    const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                             ? RemoveDirectoryW(extended.c_str())
                             : DeleteFileW(extended.c_str());
    if (!removed) {
        error = as_error_code(GetLastError());
    }
}

}  // namespace mg
