#pragma once

#include <string>

namespace mg {

// The calls that led here, innermost first, one "  at <function name>" line each (no parameter
// lists, no paths of binaries); `skip` drops the innermost frames.
std::string capture_stacktrace(int skip = 0);

// The readable form of a compiler-given type name (from typeid).
std::string readable_type_name(const char* name);

}  // namespace mg
