#include "system.hpp"

namespace mg::testing {

bool on_windows() {
    return false;
}

std::string wine_version() {
    return {};
}

}  // namespace mg::testing
