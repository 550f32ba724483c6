#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/launcher_paths.hpp"

namespace mg {

// The bookkeeping of `backups` in the launcher folder: how a backup is named and the record of
// the order the backups were made in. Backups themselves are made by keep_live_backup
// (live_backup.hpp) and used by the backup store (backup_store.hpp).

// The slot part of a backup's name when the live save folder named no slot.
inline constexpr const char* unattached_slot_part = "unattached";

// launcher folder / "backups".
std::filesystem::path backups_folder(const LauncherPaths& paths);

// "20261215T101500Z": the UTC time every backup's name starts with.
std::string utc_stamp(std::chrono::system_clock::time_point now);

// The time of the stamp `name` starts with; nullopt when it starts with none, or with one that
// names no real date and time (month 13, 25 o'clock). Seconds are kept.
std::optional<std::chrono::system_clock::time_point> backup_time(const std::string& name);

// Whether `name` reads "<stamp>-<something>", as every backup's name does.
bool is_backup_name(const std::string& name);

// A real record holds a short line for each of the few backups kept, far less than this; a
// larger one is damaged.
inline constexpr std::size_t backup_order_max_bytes = 64 * 1024;

// The backups standing in `folder`, oldest first, by the record "order.txt" (the names' stamps
// cannot order them: the clock may have been set back between two loads). Those the record does
// not name (made before it existed) are older than all of them and come first, ordered by name.
// Only listed folders count, so a name the record keeps of a backup that is gone is left out.
// A record larger than backup_order_max_bytes is damaged: it is not read, the backups are
// ordered by name and the record is written anew in that order, with a console line saying so.
// Throws LauncherError when the folder or the record cannot be read, or a damaged record cannot
// be replaced.
std::vector<std::string> backups_in_order(const std::filesystem::path& folder);

// Writes the record: `names`, one a line, oldest first, through a temporary file.
// Throws LauncherError when it cannot be written.
void write_order(const std::filesystem::path& folder, const std::vector<std::string>& names);

}  // namespace mg
