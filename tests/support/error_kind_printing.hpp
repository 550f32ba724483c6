#pragma once

#include <ostream>

#include "core/error.hpp"

namespace mg {

// Lets a failed comparison of error kinds show the kinds' names instead of their bytes.
inline void PrintTo(ErrorKind kind, std::ostream* out) {
    *out << error_kind_name(kind);
}

}  // namespace mg
