#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/job.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"
#include "slots/cloud_manifest.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_state.hpp"
#include "slots/save_summary.hpp"

namespace mg {

// The Cloud dialog's side of sharing slots: what the player asks for there. Unlike the automatic
// push and look (app/cloud_jobs.hpp), every failure here is thrown (LauncherError) for the error
// report, since the player is waiting for the answer. Everything that runs rclone runs as a job
// of the launcher's queue, one after another with the loads and syncs that also write slots.

// One slot as the remote sees it: a local one, or one only the remote holds.
struct CloudSlotView {
    std::string slot;
    CloudSlotState state = CloudSlotState::to_upload;
    std::vector<CloudManifest> versions;  // the remote's versions of it, newest first
    // For each version, its place, name and level from its "mossgrove.ini"; empty texts when it
    // has none or it does not read.
    std::vector<SaveSummary> summaries;
};

// What the dialog shows: the remote chosen, or none (sharing off) with the remotes rclone's own
// configuration knows, so the player can choose one.
struct CloudOverview {
    std::optional<std::string> remote;
    // With a remote: every local slot and every slot only the remote holds, by name.
    std::vector<CloudSlotView> slot_views;
    std::vector<std::string> remotes;       // without one: `rclone listremotes`, as it lists them
};

// Reads the overview: the chosen remote (chosen_cloud_remote), then each local slot's versions
// on it and its state (cloud_slot_state, from the slot's record and whether its files differ
// from it; a slot whose live save folder holds saves not yet synced counts as changed), every
// slot only the remote holds (CloudSlotState::only_on_remote), and each version's summary from
// its "mossgrove.ini" object (cloud_game_settings). Every slot's manifests come in one rclone run,
// and the game settings the launcher has not kept yet in another; one that fails to come or to
// read gives an empty summary and a console line. Without a remote, runs `rclone listremotes`
// instead. Throws LauncherError: a refused remote setting, rclone's failure, a folder that
// cannot be read.
CloudOverview read_cloud_overview(const LauncherPaths& paths, const LauncherSettings& settings,
                                  const RoomTable& rooms);

// Chooses `remote` for sharing: writes it as the only line of "cloud-remote.txt" in the
// launcher folder (atomically). Only the remote's name and folder are kept there, never
// credentials: those stay in rclone's own configuration. Throws LauncherError (ErrorKind::value)
// for an empty remote or one chosen_cloud_remote would refuse, or when the file cannot be written.
void choose_cloud_remote(const LauncherPaths& paths, const std::string& remote);

// A size as the Cloud dialog shows it: "12 KB" below a megabyte (rounded up), "3.4 MB" above.
std::string shown_size(std::uint64_t bytes);

// Pushes slot `slot` now (push_slot). Throws LauncherError when sharing is off or as push_slot.
PushReport push_slot_now(const LauncherPaths& paths, const LauncherSettings& settings,
                         const std::string& slot, const TransferProgressHandler& on_transfer = {});

// Pulls `version` as the new slot `name` (pull_version without replacing). Throws LauncherError
// when sharing is off, `name` is refused as New save refuses it (require_new_slot), or as
// pull_version; no slot is added then.
void pull_version_now(const LauncherPaths& paths, const LauncherSettings& settings,
                      const CloudManifest& version, const std::string& name,
                      const TransferProgressHandler& on_transfer = {});

// The three as jobs with copies of what they need; their handlers run on the job's thread. Push
// and pull report their transfer's progress as it goes, as the fraction of its bytes moved and
// "<moved> of <all>" (shown_size) as the status.
Job make_cloud_overview_job(const LauncherPaths& paths, const LauncherSettings& settings,
                            const RoomTable& rooms, Job::EndHandler<CloudOverview> on_end);
Job make_cloud_push_now_job(const LauncherPaths& paths, const LauncherSettings& settings,
                            const std::string& slot, JobProgressHandler on_progress,
                            Job::EndHandler<PushReport> on_end);
Job make_cloud_pull_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        const CloudManifest& version, const std::string& name,
                        JobProgressHandler on_progress, Job::EndHandler<Done> on_end);

}  // namespace mg
