#include "platform/long_paths.hpp"

#include <windows.h>

#include <string>

namespace mg {
namespace {

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::filesystem::path extended_length_path(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    if (given.empty() || starts_with(given, L"\\\\?\\") || starts_with(given, L"\\\\.\\")) {
        return path;
    }
    // The system's own resolution: the extended form skips it, so it happens here first.
    // GetFullPathNameW is not bound by the 260-character limit.
    std::wstring full(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);  // too small: `length` counts the terminating zero too
    }
    if (starts_with(full, L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        return L"\\\\?\\" + full;
    }
    return full;
}

}  // namespace mg
