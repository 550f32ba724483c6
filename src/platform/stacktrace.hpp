#pragma once

#include <string>
#include <vector>

namespace mg {

// The return addresses of the calls that led here, innermost first; `skip` drops the innermost
// frames. Cheap: no name is looked up, so an error raised and handled in the normal course of
// things (no network, say) costs next to nothing.
using StackFrames = std::vector<void*>;
StackFrames capture_stack_frames(int skip = 0);

// `frames` as one "  at <function name>" line each (no parameter lists, no paths of binaries).
// Looks the names up: the first call may take long (Windows' DbgHelp reads the program's symbols).
std::string describe_stack_frames(const StackFrames& frames);

// Both at once: the calls that led here, described.
std::string capture_stacktrace(int skip = 0);

// The readable form of a compiler-given type name (from typeid).
std::string readable_type_name(const char* name);

}  // namespace mg
