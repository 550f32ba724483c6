/*
 * Decides how a slot stands against the remote by walking the based_on links between manifests,
 * and gives the words for each state. The decision works only on its arguments, so callers read
 * the record and list the versions first. It never yields only_on_remote, which callers must set
 * themselves.
 */
#include "slots/cloud_slot_state.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace mg {

namespace {

// Whether some version of `remote` was made, through any number of versions, from `ancestor`.
bool has_descendant(const std::vector<CloudManifest>& remote, const std::string& ancestor) {
    std::map<std::string, const CloudManifest*> by_id;
    for (const auto& version : remote) {
        by_id[version.version] = &version;
    }
    for (const auto& version : remote) {
        std::set<std::string> seen{version.version};
        std::optional<std::string> at = version.based_on;
        // The insert fails on an id already visited, so manifests naming each other in a circle
        // end the walk.
        while (at && seen.insert(*at).second) {
            // Compared before the lookup, so the ancestor's own manifest may be absent: with C
            // from B from A, C and B suffice to find A.
            if (*at == ancestor) {
                return true;
            }
            const auto found = by_id.find(*at);
            at = found == by_id.end() ? std::nullopt : found->second->based_on;
        }
    }
    return false;
}

}  // namespace

CloudSlotState cloud_slot_state(const std::optional<CloudManifest>& record, bool changed_here,
                                const std::vector<CloudManifest>& remote) {
    if (!record) {
        return remote.empty() ? CloudSlotState::to_upload : CloudSlotState::conflict;
    }
    const bool newer = has_descendant(remote, record->version);
    const bool there = std::any_of(remote.begin(), remote.end(), [&](const CloudManifest& v) {
        return v.version == record->version;
    });
    if (changed_here || (!there && !newer)) {
        // Without a local change, this branch is reached only when newer is false, giving
        // to_upload.
        return newer ? CloudSlotState::conflict : CloudSlotState::to_upload;
    }
    return newer ? CloudSlotState::newer_on_remote : CloudSlotState::in_sync;
}

std::string cloud_slot_state_text(CloudSlotState state) {
    switch (state) {
        case CloudSlotState::in_sync:
            return "in sync";
        case CloudSlotState::to_upload:
            return "to upload";
        case CloudSlotState::newer_on_remote:
            return "newer on the remote";
        case CloudSlotState::only_on_remote:
            return "only on the remote";
        case CloudSlotState::conflict:
            // Leaves the switch so that the final return also serves a value outside the
            // enumerators.
            break;
    }
    return "conflict";
}

}  // namespace mg
