#include "scoped_environment.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/user_environment.hpp"

namespace mg::testing {
namespace {

std::wstring wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

}  // namespace

void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    // Both the system's block (for child processes and GetEnvironmentVariable) and the C
    // runtime's copy (for getenv) change.
    const std::wstring key = wide(name);
    SetEnvironmentVariableW(key.c_str(), value ? wide(*value).c_str() : nullptr);
    _wputenv_s(key.c_str(), value ? wide(*value).c_str() : L"");
}

std::optional<std::string> environment_value(const std::string& name) {
    return environment_variable(name.c_str());
}

}  // namespace mg::testing
