/*
 * Gives the fixed answers of a system that is not Windows.
 */
#include "system.hpp"
#include "wine_limits.hpp"

namespace mg::testing {

bool on_windows() {
    return false;
}

std::string wine_version() {
    return {};
}

std::string system_drive_inheritance_unavailable() {
    return {};
}

}  // namespace mg::testing
