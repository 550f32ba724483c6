/*
 * Builds the one shared state on the first call.
 */
#include "ui/launcher_state.hpp"

namespace mg {

LauncherState& launcher() {
    static LauncherState state;
    return state;
}

}  // namespace mg
