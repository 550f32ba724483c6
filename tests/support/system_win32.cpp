#include "system.hpp"

#include <windows.h>

namespace mg::testing {

bool on_windows() {
    return true;
}

std::string wine_version() {
    using Version = const char*(CDECL*)();
    const auto version = reinterpret_cast<Version>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? std::string("Wine ") + version() : std::string();
}

}  // namespace mg::testing
