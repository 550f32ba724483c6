#include "platform/stacktrace.hpp"

// DbgHelp's header needs the types of windows.h declared first.
// clang-format off
#include <windows.h>
#include <dbghelp.h>
// clang-format on

#include <mutex>

namespace mg {

std::string capture_stacktrace(int skip) {
    // DbgHelp is single-threaded.
    static std::mutex dbghelp_mutex;
    std::lock_guard lock(dbghelp_mutex);
    HANDLE process = GetCurrentProcess();
    static const bool initialised = SymInitialize(process, nullptr, TRUE) != FALSE;

    void* frames[64];
    const USHORT count = CaptureStackBackTrace(static_cast<DWORD>(1 + skip), 64, frames, nullptr);
    std::string trace;
    alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
    for (USHORT i = 0; i < count; ++i) {
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = MAX_SYM_NAME;
        trace += "  at ";
        if (initialised &&
            SymFromAddr(process, reinterpret_cast<DWORD64>(frames[i]), nullptr, symbol)) {
            trace.append(symbol->Name, symbol->NameLen);
        } else {
            trace += "?";
        }
        trace += '\n';
    }
    return trace;
}

std::string readable_type_name(const char* name) {
    // MSVC's names are readable already ("class std::runtime_error").
    return name;
}

}  // namespace mg
