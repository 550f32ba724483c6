#include "platform/stacktrace.hpp"

// DbgHelp's header needs the types of windows.h declared first.
// clang-format off
#include <windows.h>
#include <dbghelp.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

namespace mg {

StackFrames capture_stack_frames(int skip) {
    StackFrames frames(64);
    // Frame 0 is this function itself.
    const USHORT count = CaptureStackBackTrace(
        static_cast<DWORD>(1 + skip), static_cast<DWORD>(frames.size()), frames.data(), nullptr);
    frames.resize(count);
    return frames;
}

std::string describe_stack_frames(const StackFrames& frames) {
    // DbgHelp is single-threaded.
    static std::mutex dbghelp_mutex;
    std::lock_guard lock(dbghelp_mutex);
    HANDLE process = GetCurrentProcess();
    static const bool initialised = SymInitialize(process, nullptr, TRUE) != FALSE;

    std::string trace;
    alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
    for (void* frame : frames) {
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = MAX_SYM_NAME;
        trace += "  at ";
        if (initialised &&
            SymFromAddr(process, reinterpret_cast<DWORD64>(frame), nullptr, symbol)) {
            trace.append(symbol->Name, symbol->NameLen);
        } else {
            trace += "?";
        }
        trace += '\n';
    }
    return trace;
}

std::string capture_stacktrace(int skip) {
    return describe_stack_frames(capture_stack_frames(skip + 1));
}

std::string readable_type_name(const char* name) {
#if defined(__GNUC__)
    // mingw-w64 names types as GCC does everywhere ("St13runtime_error").
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
#else
    // MSVC's names are readable but for the kind of type ("class std::runtime_error").
    std::string_view readable = name;
    for (const std::string_view kind : {"class ", "struct "}) {
        if (readable.starts_with(kind)) {
            readable.remove_prefix(kind.size());
        }
    }
    return std::string(readable);
#endif
}

}  // namespace mg
