#pragma once

#include <optional>
#include <string>
#include <vector>

#include "slots/cloud_manifest.hpp"

namespace mg {

// How a slot stands against the remote's versions of it.
enum class CloudSlotState {
    in_sync,          // the slot is the version remembered here, and the remote has none newer
    to_upload,        // changed since it was last pushed or pulled, never shared, or the
                      // remote lacks the version remembered
    newer_on_remote,  // unchanged here, and the remote has a version made from this one
    conflict,         // changed here and changed elsewhere: a pull would keep both
    only_on_remote,   // no slot of that name here: another machine's, to pull as a new slot
};

// The state of a slot from what the launcher remembers of it on this remote (`record`: the
// version last pushed or pulled; none when it was never shared there), whether its files changed
// since (`changed_here`; ignored without a record) and the remote's versions of it (`remote`, in
// any order). A version counts as newer when it was made, through any number of versions, from
// the remembered one. A slot never shared here whose name the remote already holds is a
// conflict: both exist and neither was made from the other.
CloudSlotState cloud_slot_state(const std::optional<CloudManifest>& record, bool changed_here,
                                const std::vector<CloudManifest>& remote);

// The words the Cloud dialog shows for a state: "in sync", "to upload", "newer on the remote",
// "conflict", "only on the remote".
std::string cloud_slot_state_text(CloudSlotState state);

}  // namespace mg
