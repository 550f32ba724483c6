// The Cloud dialog's overview read against rclone's local backend (a plain folder as remote).
#include "app/cloud_commands.hpp"
#include "rclone_available.hpp"

#include <gtest/gtest.h>

#include <map>

#include "console_capture.hpp"
#include "core/file_system.hpp"
#include "core/rclone.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "launcher_folder.hpp"
#include "slots/cloud_share.hpp"
#include "slots/slot_store.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

using testing::ConsoleCapture;
using testing::LauncherFolder;
using testing::TempFolder;
using testing::write_text;

std::string game_settings(const std::string& name, int level) {
    return "[General]\nName=\"" + name + "\"\nLove=\"" + std::to_string(level) +
           ".000000\"\nRoom=\"3.000000\"\n";
}

class CloudOverviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_RCLONE();
        settings.cloud_remote = utf8_from_path(remote.path());
    }
    // Pushes a version of slot `slot` whose game settings name `name` at `level`.
    void push_version(const std::string& slot, const std::string& name, int level) {
        const auto folder = join_name(machine.paths().slots_folder, slot);
        if (!is_folder(folder)) {
            create_slot(machine.paths(), slot, false);
        }
        write_text(folder / "mossgrove.ini", game_settings(name, level));
        const Rclone rclone("rclone", settings.cloud_remote);
        push_slot(CloudShare{machine.paths(), rclone, "DESKTOP-7"}, slot);
    }
    std::map<std::string, std::vector<std::string>> names_by_slot(const CloudOverview& overview) {
        std::map<std::string, std::vector<std::string>> names;
        for (const auto& view : overview.slot_views) {
            auto& of_slot = names[view.slot];
            for (const auto& summary : view.summaries) {
                of_slot.push_back(summary.name.text + " " + summary.level.text);
            }
        }
        return names;
    }

    TempFolder remote;
    LauncherFolder machine;
    LauncherSettings settings;
    const RoomTable rooms = parse_room_table(R"({"3": "Fernlight Bridge"})");
};

// Every slot's versions and summaries, newest first; the game settings are fetched once and kept,
// so the overview reads them again with the remote's contents gone.
TEST_F(CloudOverviewTest, EverySlotsVersionsComeWithTheirSummariesFetchedOnce) {
    push_version("A", "Wren", 1);
    push_version("A", "Wren", 2);
    push_version("B", "Quill", 7);
    create_slot(machine.paths(), "C", false);  // never shared
    const std::map<std::string, std::vector<std::string>> expected{
        {"A", {"Name:Wren Lv:2.00", "Name:Wren Lv:1.00"}},
        {"B", {"Name:Quill Lv:7.00"}},
        {"C", {}}};

    EXPECT_EQ(names_by_slot(read_cloud_overview(machine.paths(), settings, rooms)), expected);

    remove_tree(remote.path() / "objects");
    ConsoleCapture console;
    EXPECT_EQ(names_by_slot(read_cloud_overview(machine.paths(), settings, rooms)), expected);
    EXPECT_TRUE(console.lines().empty()) << console.text();
}

// A slot only another machine has is shown too, with its versions, so a new machine can pull
// it; one whose manifests were removed from the remote by hand is no longer shown.
TEST_F(CloudOverviewTest, SlotsOnlyTheRemoteHoldsAreShownAsTheyAreThere) {
    push_version("A", "Wren", 1);
    LauncherFolder laptop;
    create_slot(laptop.paths(), "B", false);
    const auto overview = [&] { return read_cloud_overview(laptop.paths(), settings, rooms); };
    const auto states = [](const CloudOverview& read) {
        std::map<std::string, std::string> shown;
        for (const auto& view : read.slot_views) {
            shown[view.slot] = cloud_slot_state_text(view.state);
        }
        return shown;
    };

    const auto first = overview();
    EXPECT_EQ(states(first), (std::map<std::string, std::string>{{"A", "only on the remote"},
                                                                 {"B", "to upload"}}));
    EXPECT_EQ(names_by_slot(first)["A"], std::vector<std::string>{"Name:Wren Lv:1.00"});

    remove_tree(remote.path() / "slots" / "A");
    EXPECT_EQ(states(overview()), (std::map<std::string, std::string>{{"B", "to upload"}}));
}

// A remote's content that is not what its digest says gives no summary, and keeps no other from
// being shown.
TEST_F(CloudOverviewTest, GameSettingsThatAreNotTheirDigestGiveNoSummary) {
    push_version("A", "Wren", 1);
    push_version("B", "Quill", 7);
    const auto objects = remote.path() / "objects";
    const auto wren = sha256_hex(game_settings("Wren", 1));
    write_text(objects / path_from_utf8(cloud_object_path(wren).substr(8)),
               game_settings("Impostor", 99));

    ConsoleCapture console;
    const std::map<std::string, std::vector<std::string>> expected{{"A", {" "}},
                                                                   {"B", {"Name:Quill Lv:7.00"}}};
    EXPECT_EQ(names_by_slot(read_cloud_overview(machine.paths(), settings, rooms)), expected);
    EXPECT_NE(console.text().find("no summary"), std::string::npos) << console.text();
    EXPECT_FALSE(fs::exists(machine.paths().launcher_folder / "cloud-game-settings" / wren));
}

// A remote's object far longer than any game settings file (its manifest lying about its size)
// is not fetched whole: the copy stops, and the overview still comes, without that summary.
TEST_F(CloudOverviewTest, AnObjectLongerThanAnyGameSettingsIsNotFetched) {
    push_version("A", "Wren", 1);
    const auto wren = sha256_hex(game_settings("Wren", 1));
    write_text(remote.path() / path_from_utf8(cloud_object_path(wren)),
               std::string(4 * 1024 * 1024, 'x'));

    ConsoleCapture console;
    const std::map<std::string, std::vector<std::string>> expected{{"A", {" "}}};
    EXPECT_EQ(names_by_slot(read_cloud_overview(machine.paths(), settings, rooms)), expected);
    EXPECT_NE(console.text().find("no summaries of the versions fetched"), std::string::npos)
        << console.text();
    EXPECT_FALSE(fs::exists(machine.paths().launcher_folder / "cloud-game-settings" / "incoming"));
}

}  // namespace
}  // namespace mg
