/*
 * Drops what a file time holds below a microsecond, rounding towards the past.
 */
#include "file_times.hpp"

#include <chrono>

namespace mg::testing {

std::filesystem::file_time_type whole_microseconds(std::filesystem::file_time_type time) {
    return std::chrono::floor<std::chrono::microseconds>(time);
}

}  // namespace mg::testing
