#include "platform/stacktrace.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace mg {
namespace {

// "mg::sync_live_save(mg::LauncherPaths const&) const" gives "mg::sync_live_save": the parameter
// list makes a frame long and says little. A name without one is returned as it is.
std::string without_parameter_list(const std::string& name) {
    const auto close = name.rfind(')');
    // Only qualifiers (" const", " &&", " volatile") may follow the parameter list.
    if (close == std::string::npos ||
        name.find_first_not_of(" &aceilnostuv", close + 1) != std::string::npos) {
        return name;
    }
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (name[i] == ')') {
            ++depth;
        } else if (name[i] == '(' && --depth == 0) {
            return i > 0 ? name.substr(0, i) : name;
        }
    }
    return name;
}

// backtrace_symbols gives "/path/binary(mangled+0x12) [0xaddr]". A frame shows the function's
// readable name, or, where the binary exports none, the binary's file name and the offset:
// never its whole path, which can be longer than the rest of the trace.
std::string readable_frame(const char* symbol) {
    const std::string line = symbol;
    const auto open = line.find('(');
    const auto close = open == std::string::npos ? std::string::npos : line.find(')', open);
    const std::string binary = line.substr(0, open == std::string::npos ? line.find(' ') : open);
    const std::string binary_name = binary.substr(binary.rfind('/') + 1);
    if (close == std::string::npos) {
        return binary_name.empty() ? "?" : binary_name;
    }
    const std::string inside = line.substr(open + 1, close - open - 1);
    const auto plus = inside.rfind('+');
    const std::string name = inside.substr(0, plus);
    if (name.empty()) {
        return binary_name + (plus == std::string::npos ? "" : inside.substr(plus));
    }
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return without_parameter_list(status == 0 && demangled ? std::string(demangled.get()) : name);
}

}  // namespace

StackFrames capture_stack_frames(int skip) {
    constexpr int max_frames = 64;
    StackFrames frames(max_frames);
    const int count = backtrace(frames.data(), max_frames);
    frames.resize(static_cast<std::size_t>(count));
    // Frame 0 is this function itself.
    frames.erase(frames.begin(), frames.begin() + std::min<std::ptrdiff_t>(1 + skip, count));
    return frames;
}

std::string describe_stack_frames(const StackFrames& frames) {
    const int count = static_cast<int>(frames.size());
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames.data(), count),
                                                         &std::free);
    std::string trace;
    for (int i = 0; i < count; ++i) {
        trace += "  at ";
        trace += symbols ? readable_frame(symbols.get()[i]) : std::string("?");
        trace += '\n';
    }
    return trace;
}

std::string capture_stacktrace(int skip) {
    return describe_stack_frames(capture_stack_frames(skip + 1));
}

std::string readable_type_name(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

}  // namespace mg
