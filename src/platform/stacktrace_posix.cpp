#include "platform/stacktrace.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace mg {
namespace {

// backtrace_symbols gives "binary(mangled+0x12) [0xaddr]"; show the readable name when there is
// one.
std::string readable_frame(const char* symbol) {
    std::string line = symbol;
    const auto open = line.find('(');
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
        return line;
    }
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) {
        return line;
    }
    return std::string(demangled.get()) + "  [" + line.substr(0, open) + "]";
}

}  // namespace

std::string capture_stacktrace(int skip) {
    constexpr int max_frames = 64;
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    std::string trace;
    // Frame 0 is this function itself.
    for (int i = 1 + skip; i < count; ++i) {
        trace += "  at ";
        trace += symbols ? readable_frame(symbols.get()[i]) : std::string("?");
        trace += '\n';
    }
    return trace;
}

std::string readable_type_name(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

}  // namespace mg
