#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/launcher_paths.hpp"

namespace mg {

// How many copies of earlier live save folders `backups` keeps.
inline constexpr std::size_t live_backups_kept = 20;

// Before a load wipes the live save folder, its contents are copied whole into
// `backups`/<UTC time>-<slot its marker names, or "unattached">, so a play-through that was
// never synced into a slot is not lost. Does nothing when the live save folder is missing or
// empty. Makes no backup either, and prints "no backup of LOCAL MOSSGROVE: every file is already
// in the save (<slot>)", when the slot the live marker names already keeps every file of the
// folder by the quick check (slot_keeping_live_save: size, modification time and read-only
// flag; no content is read). Otherwise prints the folder it made and keeps only the
// `live_backups_kept` backups made last, the one just made always among them:
// `backups`/"order.txt" records the order they were made in, since the clock (and so the names)
// may go backwards between two loads.
// The backup appears whole or not at all: it is copied under a temporary name and renamed at the
// end. Throws LauncherError when the record or the copy fails; nothing has been wiped by then,
// and no half backup is left.
std::optional<std::filesystem::path> keep_live_backup(
    const LauncherPaths& paths,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace mg
