#pragma once

#include <filesystem>
#include <optional>

#include "platform/file_lock.hpp"

namespace mg {

// One launcher at a time per live save folder: two would load and sync the same folder at once,
// each replacing files under the other's copies. The claim is an exclusive lock on a file beside
// the live save folder, so every launcher of the same player meets the same file, whatever
// launcher folder it runs from, and the game never sees it nor does a sync copy it into a slot.

// The lock file of `live_save_folder`: "<its name>.launcher-lock" in its parent folder, for the
// game's folder "MOSSGROVE.launcher-lock".
std::filesystem::path live_save_lock_file(const std::filesystem::path& live_save_folder);

// Claims `live_save_folder` for this launcher: the returned lock holds until it ends or the
// process ends, however the process ends. On a first start the parent folder is created first,
// with any missing parents (as the folder check would create them later anyway), and the lock
// file is created empty; nothing else is written, and an existing lock file is left as it is.
// When another launcher holds the claim, prints "another launcher already runs on LOCAL
// MOSSGROVE: <live save folder>" and returns nothing, having changed nothing on disk. Throws
// LauncherError (a file kind, with the system's words and the path) when the folder cannot be
// created or the lock file cannot be opened or locked for any other reason.
std::optional<FileLock> claim_live_save_folder(const std::filesystem::path& live_save_folder);

}  // namespace mg
