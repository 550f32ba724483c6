// The look at start for versions this machine does not have, and the rule that keeps both
// play-throughs when two machines played the same slot.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/error.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/live_kept_in_slot.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"

namespace mg {

namespace {

using Versions = std::map<std::string, const CloudManifest*>;

// `version` and every version it was made from, as far as the remote's versions of the slot go.
std::set<std::string> lineage(const Versions& versions, const std::string& version) {
    std::set<std::string> seen;
    std::optional<std::string> at = version;
    while (at && seen.insert(*at).second) {
        const auto found = versions.find(*at);
        at = found == versions.end() ? std::nullopt : found->second->based_on;
    }
    return seen;
}

// The slot the live save folder was loaded from when the folder holds saves the slot does not
// have yet (the game played after the last sync): that play-through is this slot's too, so it
// counts as changed here. Nothing when the live save folder is kept whole in its slot.
std::optional<std::string> slot_behind_live_save(const LauncherPaths& paths) {
    std::optional<std::string> attached;
    try {
        attached = live_marker_name(paths);
    } catch (const LauncherError&) {
        return std::nullopt;  // an unreadable marker attaches the folder to no slot
    }
    if (attached && slot_keeping_live_save(paths) == attached) {
        return std::nullopt;
    }
    return attached;
}

bool newer(const CloudManifest* a, const CloudManifest* b) {
    return a->time != b->time ? a->time > b->time : a->version > b->version;
}

}  // namespace

std::string conflict_slot_name(const std::string& slot, const std::string& machine,
                               const std::vector<std::string>& taken) {
    std::string from = machine;
    for (char& c : from) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7f) {
            c = '-';
        }
    }
    std::string base = slot + " (from " + from + ")";
    if (!is_plain_folder_name(base) || !marker_reads_back(base)) {
        base = slot + " (from another machine)";
    }
    std::string name = base;
    for (int count = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++count) {
        name = base + " " + std::to_string(count);
    }
    return name;
}

CloudLook look_for_newer_versions(const CloudShare& share) {
    CloudLook look;
    auto slots = list_slots(share.paths);
    std::map<std::string, CloudManifest> records;
    for (const auto& slot : slots) {
        if (auto record = read_cloud_record(share.paths, share.rclone.remote(), slot)) {
            records.emplace(slot, std::move(*record));
        }
    }
    const auto local_slots = slots;
    const auto behind_live = slot_behind_live_save(share.paths);
    const auto remote_of_slot = remote_versions_of_every_slot(share);
    for (const auto& slot : local_slots) {
        const auto found = remote_of_slot.find(slot);
        if (found == remote_of_slot.end()) {
            continue;
        }
        const auto& remote = found->second;
        Versions versions;
        std::set<std::string> parents;
        for (const auto& version : remote) {
            versions[version.version] = &version;
            if (version.based_on) {
                parents.insert(*version.based_on);
            }
        }
        // What some local slot already holds, or held on its way to what it holds now.
        std::set<std::string> here;
        for (const auto& [name, record] : records) {
            const auto line = lineage(versions, record.version);
            here.insert(line.begin(), line.end());
        }
        std::vector<const CloudManifest*> missing;
        for (const auto& version : remote) {
            if (parents.count(version.version) == 0 && here.count(version.version) == 0) {
                missing.push_back(&version);
            }
        }
        std::sort(missing.begin(), missing.end(), newer);

        const auto record = records.find(slot);
        const CloudManifest* follow = nullptr;
        if (record != records.end() && behind_live != slot &&
            !slot_differs_from(join_name(share.paths.slots_folder, slot), record->second.files)) {
            for (const auto* version : missing) {
                if (lineage(versions, version->version).count(record->second.version) != 0) {
                    follow = version;  // the newest, as `missing` is sorted
                    break;
                }
            }
        }
        for (const auto* version : missing) {
            if (version == follow) {
                pull_version(share, *version, slot, true);
                look.updated.push_back(slot);
                records[slot] = *version;
                continue;
            }
            const auto name = conflict_slot_name(slot, version->machine, slots);
            pull_version(share, *version, name, false);
            look.added.push_back(name);
            slots.push_back(name);
            records[name] = *version;
        }
    }
    return look;
}

}  // namespace mg
