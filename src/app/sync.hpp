#pragma once

#include "core/job.hpp"
#include "core/launcher_paths.hpp"
#include "slots/live_save.hpp"

namespace mg {

// The slow part of a watch step, which needs no window and may run on a job's thread, for what
// look_at_live_save found on the UI thread: sync_live_save() for a new save (with its console
// lines), the quiet catch-up for a lagging slot, nothing otherwise. Reports its progress per stage.
// Returns whether the slot may still lag behind the live save folder, for the caller to store in
// its stamp (slot_may_lag) on the UI thread. Throws what sync_live_save() and catch_up_slot throw.
//
// watch_step(paths, stamp, before_sync) does the same as, on one thread:
//   finding = look_at_live_save(paths, stamp);
//   if (finding == WatchFinding::new_save) before_sync();
//   stamp.slot_may_lag = sync_what_the_watch_found(paths, finding, control);
bool sync_what_the_watch_found(const LauncherPaths& paths, WatchFinding finding,
                               JobControl& control);

// sync_what_the_watch_found as a job, with a copy of the paths. Its handlers run on the job's
// thread; its result is whether the slot may still lag.
Job make_sync_job(const LauncherPaths& paths, WatchFinding finding, JobProgressHandler on_progress,
                  Job::EndHandler<bool> on_end);

}  // namespace mg
