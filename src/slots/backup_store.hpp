#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/launcher_paths.hpp"
#include "slots/save_summary.hpp"

namespace mg {

// One backup of the live save folder, as the player chooses among them.
struct BackupEntry {
    std::string name;  // its folder name under `backups`
    // When it was made (UTC), from the stamp its name starts with; none for a stamp that names
    // no real time.
    std::optional<std::chrono::system_clock::time_point> time;
    // The slot the live save folder belonged to: the name its own marker gives, or else the name
    // part of the folder name (without the "-<n>" that tells apart two backups of one second).
    // Empty when it belonged to none ("unattached").
    std::string slot;
    // Its game settings as the summary panel shows a slot's; "Save Empty" without a game
    // settings file, and all labels empty when that file cannot be read.
    SaveSummary summary;
};

// The backups in `backups`, newest first by the order they were made (backups_in_order). A
// backup that cannot be read only shows less; none when `backups` does not exist yet. Throws
// LauncherError when `backups` or its record cannot be read.
std::vector<BackupEntry> list_backups(const LauncherPaths& paths, const RoomTable& rooms);

// Makes a new slot `new_slot_name` from backup `backup`, a copy of its files with a marker
// naming the new slot (so the new slot's syncs never go to the slot the backup came from).
// Refuses, before the disk is touched, what New save refuses (require_new_slot), and a backup
// that is not there. Never changes an existing slot, the backup or the live save folder. The slot
// appears whole or not at all: it is made under a temporary name in `backups` (removed at the
// next start when the launcher is killed meanwhile) and renamed into `saves` at the end. Throws
// LauncherError (CopyTreeError when a file could not be copied); no new slot is left then.
void restore_backup(const LauncherPaths& paths, const std::string& backup,
                    const std::string& new_slot_name);

// Removes backup `backup` and its line in the record. A backup that is already gone only loses
// its line. Out of the way first, so a removal cut short never leaves a half backup that passes
// for one. Throws LauncherError when `backup` is no backup's name, or when the removal or the
// record fails (what could be removed is gone).
void delete_backup(const LauncherPaths& paths, const std::string& backup);

}  // namespace mg
