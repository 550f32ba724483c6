#pragma once

#include <string>

#include "core/interaction.hpp"
#include "core/job.hpp"
#include "core/launcher_paths.hpp"

namespace mg {

// The Backups dialog's side of restoring and deleting backups. Both go through the job queue,
// one after another with Run's backup and the syncs, which also write `backups` and the slots.

// Asks "Are you sure ?" before a backup is deleted; true on yes.
bool confirm_backup_delete(Interaction& interaction);

// Restore or delete with no backup chosen (or none left): squeaks and says "This backup don't
// exist", as a delete of a missing slot does.
void tell_no_backup_chosen(Interaction& interaction);

// restore_backup as a job, with copies of the paths and names. Its handlers run on the job's
// thread; on success the caller refreshes the main window on the UI thread.
Job make_restore_job(const LauncherPaths& paths, const std::string& backup,
                     const std::string& new_slot_name, JobProgressHandler on_progress,
                     Job::EndHandler<Done> on_end);

// delete_backup as a job (the question has been asked already), with copies of the paths and
// the name.
Job make_delete_backup_job(const LauncherPaths& paths, const std::string& backup,
                           Job::EndHandler<Done> on_end);

}  // namespace mg
