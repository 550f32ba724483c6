/*
 * Maps an absent optional to an unset variable, in both directions.
 */
#include "scoped_environment.hpp"

#include <cstdlib>

namespace mg::testing {

void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

std::optional<std::string> environment_value(const std::string& name) {
    // Copied before returning, because a later setenv or unsetenv may invalidate this pointer.
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace mg::testing
