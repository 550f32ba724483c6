#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// The modification time of the live "file0" as last seen; none before the game first saved.
struct SaveStamp {
    std::optional<std::filesystem::file_time_type> time;
    // Set by a sync: the game writes the other files of a save a moment after "file0", so the
    // slot may still lack some of them until a later watch step has caught up.
    bool slot_may_lag = false;
};

SaveStamp take_initial_stamp(const LauncherPaths& paths);

// Prints where the live save folder and the slots are, as the load and the sync begin.
void print_save_folders(const LauncherPaths& paths);

// Copies the live save folder into the slot its marker names: only the files that changed by
// the quick check (copy_tree_changes), so a sync where little changed costs little. The slot
// gets all of the save's changes or, when any entry fails (a full disk), none: it then keeps the
// whole save before, and the failure is thrown. A file the game kept rewriting during every try
// of its copy is left for the next sync or catch-up (the slot keeps its older whole copy) with a
// line "still being written, left for the next copy: <file>"; watch_step's catch-up follows on
// the next step. A file the game removed or renamed away after the listing (a save written
// through a temporary file) is left out with a line "vanished before its copy, left out:
// <file>". Throws what copy_tree_changes throws.
void sync_live_save(const LauncherPaths& paths);

// What the quick look of a watch step finds in the live save folder.
enum class WatchFinding {
    nothing,
    new_save,      // the live "file0" has a new modification time: a sync is due
    slot_lagging,  // after a sync, the slot may still lack what the game wrote since
};

// The quick look of one watch step, cheap enough for every tick. A new modification time of the
// live "file0" is stored in `stamp` at once (so a failing sync is not retried on every tick) and
// clears the lag; a lagging slot clears the lag too, which the catch-up sets again when it
// copied something. Changes nothing on disk.
WatchFinding look_at_live_save(const LauncherPaths& paths, SaveStamp& stamp);

// Copies into the slot the live marker names what changed in the live save folder since the
// last sync, quietly (no console line). Returns whether anything was copied or left because the
// game kept rewriting it: then the game may still be writing, and the slot may still lag.
// Nothing happens, and false is returned, without a marker or with one that names no plain
// folder. Throws what copy_tree_changes throws.
bool catch_up_slot(const LauncherPaths& paths);

// One watch step of the refresh tick: when the live "file0" has a new modification time,
// stores it, calls `before_sync` (the window opens its pop-up), runs sync_live_save() and returns
// true. Otherwise, after a sync, it brings the slot up to date with what the game wrote since (the
// rest of the same save), quietly and without calling `before_sync`, on every step until the
// slot already holds everything; then returns false. A failing catch-up is not retried.
// Throws what sync_live_save() and copy_tree throw. (look_at_live_save, then sync_live_save() or
// catch_up_slot.)
bool watch_step(const LauncherPaths& paths, SaveStamp& stamp,
                const std::function<void()>& before_sync);

}  // namespace mg
