/*
 * Tells Wine from Windows, and tries out whether a child process inherits a changed SystemDrive.
 * The trial runs only under Wine; on Windows the answer is empty at once.
 */
#include "system.hpp"

#include <cstdio>

#include "scoped_environment.hpp"
#include "wine_limits.hpp"

#include <windows.h>

namespace mg::testing {

bool on_windows() {
    return true;
}

std::string wine_version() {
    using Version = const char*(CDECL*)();
    // Wine's ntdll exports this function and Windows' own does not, so a null pointer means a real
    // Windows.
    const auto version = reinterpret_cast<Version>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? std::string("Wine ") + version() : std::string();
}

std::string system_drive_inheritance_unavailable() {
    const std::string wine = wine_version();
    if (wine.empty()) {
        return {};
    }
    // A drive no machine has, read back by a child command interpreter.
    std::string seen;
    {
        // Lives until the child has been read and closed, then puts the old drive back.
        ScopedEnvironment environment;
        environment.set("SystemDrive", "Q:");
        if (FILE* child = _wpopen(L"echo %SystemDrive%", L"r")) {
            char buffer[64];
            while (std::fgets(buffer, sizeof buffer, child)) {
                seen += buffer;
            }
            _pclose(child);
        }
    }
    // Compares the start only, since echo ends its output with a line break.
    if (seen.starts_with("Q:")) {
        return {};
    }
    return wine + " gives every new process the prefix's own SystemDrive (a child saw '" +
           seen.substr(0, seen.find_first_of("\r\n")) +
           "', not Q:), so the game cannot be pointed at the test's drive folder";
}

}  // namespace mg::testing
