#pragma once

#include <optional>
#include <string>

#include "core/job.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// Sharing slots between the player's machines as the launcher runs it. It is off, and costs
// nothing (no file read past the remote's, no program run), unless a remote is chosen
// (chosen_cloud_remote). Being offline, a missing or failing rclone, or a bad remote each cost
// one console line, "cloud: <what> failed: <why>", and never reach the error report: sharing
// is a convenience, the slots here stay whole whatever happens to it.

// Whether a remote is chosen (or one is set that will be refused, which the actions then say):
// without one the launcher gives no cloud job at all.
bool cloud_sharing_on(const LauncherPaths& paths, const LauncherSettings& settings);

// The name this machine's versions carry: the computer's name, or "unknown machine" when it
// has none that fits a manifest.
std::string this_machine_name();

// Pushes slot `slot`, played in the game that just ended, as a new version. Prints
// "cloud: pushed <slot>" or "cloud: <slot> is already shared as it is" on success.
void push_played_slot(const LauncherPaths& paths, const LauncherSettings& settings,
                      const std::string& slot);

// Run at start: brings in newer versions of the local slots (look_for_newer_versions), with
// "cloud: <slot> brought up to date" and "cloud: new save <name> from another machine" lines.
void look_for_shared_versions(const LauncherPaths& paths, const LauncherSettings& settings);

// The two as jobs, for the job queue (one at a time, so they never meet a load or a sync of the
// same slot). Each copies what it needs; they never fail (see above), so `on_end` gets Done.
Job make_cloud_push_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        const std::string& slot, Job::EndHandler<Done> on_end);
Job make_cloud_look_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        Job::EndHandler<Done> on_end);

}  // namespace mg
