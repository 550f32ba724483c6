#include "platform/user_environment.hpp"

#include <lmcons.h>
#include <windows.h>

#include "platform/wide_text_win32.hpp"

namespace mg {
namespace {

std::wstring wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
    result.resize(result.empty() ? 0 : result.size() - 1);
    return result;
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring key = wide(name);
    const DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    const DWORD written = GetEnvironmentVariableW(key.c_str(), value.data(), size);
    value.resize(written);
    return narrow_text(value, CP_UTF8);
}

std::string login_name() {
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size)) {
        return {};
    }
    return narrow_text(std::wstring_view(name, size > 0 ? size - 1 : 0), CP_UTF8);
}

std::string machine_name() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) {
        return {};
    }
    return narrow_text(std::wstring_view(name, size), CP_UTF8);
}

namespace {

// A letter and a colon. Anything else would put the live save folder under the current folder
// (" ", ".."), at the root of the current drive ("\Users") or elsewhere still.
bool is_drive(const std::string& value) {
    if (value.size() != 2 || value[1] != ':') {
        return false;
    }
    const char letter = value[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::string_view system_drive_form() {
    return "a drive such as C:";
}

SystemDrive system_drive() {
    SystemDrive found;
    // Without a drive the live save folder cannot be found; a missing or empty value is unset.
    auto drive = environment_variable("SystemDrive");
    if (!drive || drive->empty()) {
        return found;
    }
    if (is_drive(*drive)) {
        found.drive = std::move(drive);
    } else {
        found.refused = std::move(drive);
    }
    return found;
}

std::filesystem::path live_save_folder(const std::string& drive, const std::string& username) {
    return std::filesystem::u8path(drive + "\\Users\\" + username + "\\AppData\\Local\\MOSSGROVE");
}

}  // namespace mg
