/*
 * Checks how a slot's sharing state is decided from three things: the manifest recorded on this
 * machine, whether the slot changed here, and the manifests on the remote. The manifests are built
 * in memory, so neither rclone nor a folder is needed. A table pairs each situation with the
 * expected state, and a second test fixes the words shown for the states.
 */
#include "slots/cloud_slot_state.hpp"

#include <gtest/gtest.h>

namespace mg {
namespace {

// Only the id and the base vary. The slot and machine names are the same throughout, so a result
// can depend only on the lineage.
CloudManifest version(const std::string& id, std::optional<std::string> based_on) {
    CloudManifest manifest;
    manifest.slot = "A";
    manifest.version = id;
    manifest.machine = "DESKTOP-7";
    manifest.based_on = std::move(based_on);
    return manifest;
}

TEST(CloudSlotState, FollowsTheRecordTheChangeHereAndTheRemotesLineage) {
    const auto v1 = version("v1", std::nullopt);
    const auto v2 = version("v2", "v1");
    const auto v3 = version("v3", "v2");
    const auto other = version("w1", std::nullopt);  // an unrelated first push of the same name
    const auto loop_a = version("la", "lb");         // a hostile remote's loop
    const auto loop_b = version("lb", "la");
    const struct {
        const char* what;
        std::optional<CloudManifest> record;
        bool changed_here;
        // The order carries no meaning: with v1 recorded and {v3, v1, v2} listed, v3 leads back
        // through v2 to v1, so the remote is newer.
        std::vector<CloudManifest> remote;
        CloudSlotState state;
    } cases[] = {
        {"never shared, remote empty", std::nullopt, false, {}, CloudSlotState::to_upload},
        {"never shared, the name taken there",
         std::nullopt,
         false,
         {other},
         CloudSlotState::conflict},
        {"pushed, nothing since", v1, false, {v1}, CloudSlotState::in_sync},
        {"pushed, played since", v1, true, {v1}, CloudSlotState::to_upload},
        {"another machine went on", v1, false, {v1, v2}, CloudSlotState::newer_on_remote},
        {"went on twice, listed out of order",
         v1,
         false,
         {v3, v1, v2},
         CloudSlotState::newer_on_remote},
        {"both went on", v1, true, {v2, v1}, CloudSlotState::conflict},
        {"only an older version there", v2, false, {v1, v2}, CloudSlotState::in_sync},
        {"an unrelated version is no newer one", v1, false, {v1, other}, CloudSlotState::in_sync},
        {"the remembered version gone from the remote", v2, false, {}, CloudSlotState::to_upload},
        {"a loop on the remote ends", v1, false, {v1, loop_a, loop_b}, CloudSlotState::in_sync},
    };
    for (const auto& row : cases) {
        // The loop row must return at all: la and lb name each other and never reach v1, so
        // following them has to stop without counting either as newer.
        EXPECT_EQ(cloud_slot_state(row.record, row.changed_here, row.remote), row.state)
            << row.what;
    }
}

TEST(CloudSlotState, HasWordsForEachState) {
    EXPECT_EQ(cloud_slot_state_text(CloudSlotState::in_sync), "in sync");
    EXPECT_EQ(cloud_slot_state_text(CloudSlotState::to_upload), "to upload");
    EXPECT_EQ(cloud_slot_state_text(CloudSlotState::newer_on_remote), "newer on the remote");
    EXPECT_EQ(cloud_slot_state_text(CloudSlotState::conflict), "conflict");
}

}  // namespace
}  // namespace mg
