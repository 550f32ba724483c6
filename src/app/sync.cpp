/*
 * Maps a watch finding to the sync work it needs and returns the caller's next "may lag" flag,
 * directly or as the result of a job.
 */
#include "app/sync.hpp"

namespace mg {

bool sync_what_the_watch_found(const LauncherPaths& paths, WatchFinding finding,
                               JobControl& control) {
    switch (finding) {
        case WatchFinding::new_save:
            control.report(0, "saving..");
            sync_live_save(paths);
            control.report(1, "saving..");
            // True whatever the sync did; only the lagging case takes its answer from the copy.
            return true;
        case WatchFinding::slot_lagging: {
            control.report(0, "saving..");
            const bool copied = catch_up_slot(paths);
            control.report(1, "saving..");
            return copied;
        }
        case WatchFinding::nothing:
            break;
    }
    // Nothing found means no progress report and no lag to follow up.
    return false;
}

Job make_sync_job(const LauncherPaths& paths, WatchFinding finding, JobProgressHandler on_progress,
                  Job::EndHandler<bool> on_end) {
    return Job(
        "sync",
        [paths, finding](JobControl& control) {
            return sync_what_the_watch_found(paths, finding, control);
        },
        std::move(on_progress), std::move(on_end));
}

}  // namespace mg
