/*
 * Takes the starting stamp for the watch steps, so a save already present triggers no sync.
 */
#include "core/file_system.hpp"
#include "slots/live_save.hpp"

namespace mg {

SaveStamp take_initial_stamp(const LauncherPaths& paths) {
    const auto file0 = paths.live_save_folder / "file0";
    if (!is_file(file0)) {
        return {};
    }
    return {modification_time(file0)};
}

}  // namespace mg
