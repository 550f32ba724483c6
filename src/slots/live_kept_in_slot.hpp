#pragma once

#include <optional>
#include <string>

#include "core/launcher_paths.hpp"

namespace mg {

// The slot that already keeps everything the live save folder holds, so that a backup of the
// folder would add nothing: the live marker names a plain folder name, `slots`/<that name> is a
// folder, and every file of the live save folder (sub-folders included) has a copy there that
// passes the quick check (size, modification time, read-only flag; see core/quick_check.hpp).
// Files only in the slot do not matter. Returns nullopt when any of that is not so: no marker,
// a marker that cannot be read, a name that is no plain folder name, no such slot, a live file
// missing from the slot or different, or anything the check cannot read or cannot be sure of
// (tree_is_kept_in). Reads only listings, sizes and stamps; never throws.
std::optional<std::string> slot_keeping_live_save(const LauncherPaths& paths);

}  // namespace mg
