#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/interaction.hpp"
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

// The Run button: keeps whatever the live save folder holds under `backups`, loads `slot` into
// the live save folder, starts the game from build `build`, plays "start.wav".
void run_mossgrove(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& slot, const std::string& build, Interaction& interaction);

// Copies the live save folder into the slot its marker names.
void sync_live_save(const LauncherPaths& paths);

// One watch step of the refresh tick: when the live "file0" has a new modification time,
// stores it, calls `before_sync` (the window opens its pop-up), runs sync_live_save() and returns true.
// Otherwise, after a sync, it brings the slot up to date with what the game wrote since (the
// rest of the same save), quietly and without calling `before_sync`, on every step until the
// slot already holds everything; then returns false. A failing catch-up is not retried.
// Throws what sync_live_save() and copy_tree throw.
bool watch_step(const LauncherPaths& paths, SaveStamp& stamp,
                const std::function<void()>& before_sync);

}  // namespace mg
