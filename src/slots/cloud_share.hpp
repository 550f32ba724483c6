#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/launcher_paths.hpp"
#include "core/rclone.hpp"
#include "slots/cloud_manifest.hpp"

namespace mg {

// What the slots' sharing works with: this machine's launcher folder, the player's rclone and
// remote, and this machine's name as its versions carry it. Nothing on the remote is ever
// overwritten or deleted: every push adds objects it lacks and one new manifest.
struct CloudShare {
    const LauncherPaths& paths;
    const Rclone& rclone;
    std::string machine;
};

// Where a cloud action stages its files, inside the launcher folder (so a pulled slot is renamed
// into `saves` on the same disk). Actions run one at a time; each starts and ends with
// clear_cloud_staging.
std::filesystem::path cloud_staging_folder(const LauncherPaths& paths);

// Where a pull that replaces slot `slot` keeps the slot's old folder while the new one is renamed
// in: inside the staging folder, so it is removed with it once the new one is in place.
std::filesystem::path replaced_slot_folder(const LauncherPaths& paths, const std::string& slot);

// Removes what an earlier action left in the staging folder, after putting back every slot a pull
// was replacing when the launcher was stopped between its two renames: the slot's old folder,
// waiting in the staging folder, is then its only copy. Run at start and by every action. Throws
// LauncherError when a slot cannot be put back or the folder cannot be removed; a slot's only copy
// is never removed.
void clear_cloud_staging(const LauncherPaths& paths);
// The same after an action, which must not fail for it: what stays is cleared the next time.
void clear_cloud_staging_quietly(const LauncherPaths& paths) noexcept;

// How far a push or a pull has come: bytes moved of the bytes it moves, as rclone reports them
// while it transfers, on the thread running the action.
using TransferProgressHandler = std::function<void(std::uint64_t done, std::uint64_t total)>;

// What a push came to.
struct PushReport {
    bool unchanged = false;  // the slot is still the version last pushed or pulled: nothing sent
    std::string version;     // the version the remote now has of the slot
    std::size_t objects_sent = 0;  // as rclone counted them: contents the remote lacked
    std::uint64_t bytes_sent = 0;  // objects and manifest
};

// Pushes slot `slot` as a new version based on the one last pushed or pulled here: uploads the
// files whose content the remote lacks, then the manifest, last, which makes the version visible.
// The contents of the version last pushed or pulled are taken as there while the remote still
// holds its manifest; every other content is staged and handed to one copy that looks each up by
// name and sends it only when the remote lacks it or holds it cut short (never replacing a whole
// one). Remembers the version for the slot (cloud_records_folder). A push cut off
// leaves no version (at most objects no manifest names) and the record as it was; the next push
// completes it. Throws LauncherError: no such slot, a file that cannot be read or changed while
// it was staged, or rclone's failure.
PushReport push_slot(const CloudShare& share, const std::string& slot,
                     const TransferProgressHandler& on_transfer = {});

// The readable versions the remote holds of slot `slot`, in no order; none when it has none
// (remote_versions_of_every_slot, for this one slot). The manifests are kept in
// "cloud-manifests/<remote key>/<slot>/" in the launcher folder (cloud_remote_key), since a
// version never changes: only new ones are fetched. A manifest that does not read (a cut-off
// upload, a hostile file) is left out with a console line. Throws LauncherError when rclone fails.
std::vector<CloudManifest> remote_versions(const CloudShare& share, const std::string& slot);

// The same for every slot the remote holds versions of, by slot name (names that are not plain
// folder names are left out), with all their manifests fetched by one rclone run: one start of
// rclone instead of one a slot. The cache then mirrors the remote's manifests: one removed there
// by hand is no longer read.
std::map<std::string, std::vector<CloudManifest>> remote_versions_of_every_slot(
    const CloudShare& share);

// Brings `version` into the launcher folder as slot `name`, with a marker naming it, and
// remembers the version for it. The files are fetched into a staging folder and each object is
// checked against its digest and size before anything is placed; the slot then appears whole by
// one rename. With `replace` the slot `name` must exist and is swapped for the new one (its old
// folder renamed to replaced_slot_folder, the new one renamed in, the old one removed); without
// it `name` must be a new slot (require_new_slot). Throws LauncherError: a bad name, a missing or
// damaged object, rclone's failure, a file step; no slot is changed or added then.
void pull_version(const CloudShare& share, const CloudManifest& version, const std::string& name,
                  bool replace, const TransferProgressHandler& on_transfer = {});

// The slot name a version made on another machine takes when it would otherwise overwrite a
// play-through: "<slot> (from <machine>)", with characters a slot name may not hold in the
// machine's name written as '-', and " 2", " 3"... added while that name is taken in `taken`.
std::string conflict_slot_name(const std::string& slot, const std::string& machine,
                               const std::vector<std::string>& taken);

// What a look for newer versions did.
struct CloudLook {
    std::vector<std::string> updated;  // local slots replaced by a newer version of themselves
    std::vector<std::string> added;    // new slots holding another machine's play-through
};

// Looks on the remote for versions of the local slots this machine does not have. A slot that
// did not change here since its remembered version (nor in the live save folder loaded from it,
// which may hold saves not yet synced) takes the newest version based on that one;
// every other version not yet here (a play-through of the same slot on another machine, or any
// version of a slot this machine never shared) comes in as a new slot named by
// conflict_slot_name, so nothing is ever overwritten. Throws LauncherError on the first failure;
// what was pulled before it stays.
CloudLook look_for_newer_versions(const CloudShare& share);

}  // namespace mg
