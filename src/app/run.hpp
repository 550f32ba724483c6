#pragma once

#include <string>

#include "core/interaction.hpp"
#include "core/job.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// The Run button, whole, on the calling thread: keeps whatever the live save folder holds under
// `backups`, loads `slot` into the live save folder, starts the game from build `build`, plays
// "start.wav". (load_slot_and_start_game, then announce_game_start.)
void run_mossgrove(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& slot, const std::string& build, Interaction& interaction);

// The slow part of Run, which needs no window and may run on a job's thread: prints the
// folders, checks the slot, keeps the live save folder under `backups`, wipes it, copies the
// slot into it and starts the game, reporting its progress per stage. A stop request is obeyed
// before the backup (nothing has changed yet) and before the game starts (the slot is loaded
// whole), never between the wipe and the end of the copy. Throws what run_mossgrove throws, with
// the same console lines before it; a failing backup stops the load before the wipe.
void load_slot_and_start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                              const std::string& slot, const std::string& build,
                              JobControl& control);

// What Run does on the UI thread once the load has succeeded: plays "start.wav".
void announce_game_start(Interaction& interaction);

// load_slot_and_start_game as a job, with copies of the paths, settings and names. Its handlers
// run on the job's thread; on success the caller announces the game start on the UI thread.
Job make_run_job(const LauncherPaths& paths, const LauncherSettings& settings,
                 const std::string& slot, const std::string& build, JobProgressHandler on_progress,
                 Job::EndHandler<Done> on_end);

}  // namespace mg
