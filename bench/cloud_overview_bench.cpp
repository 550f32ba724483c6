// What reading the Cloud dialog's overview and the look at start for newer versions cost when
// `slots` slots are shared with `versions` versions each, against one rclone listing of the
// same remote (a remote on the local disk, so the figures are mostly rclone's own starts).
// The overview is read twice: first with nothing fetched before, then again.
// Usage: cloud_overview_bench [slots [versions [runs]]]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/cloud_commands.hpp"
#include "core/launcher_paths.hpp"
#include "core/rclone.hpp"
#include "core/settings.hpp"
#include "slots/cloud_share.hpp"
#include "slots/marker.hpp"
#include "slots/save_summary.hpp"
#include "timing.hpp"

namespace {

namespace fs = std::filesystem;
using bench::median_ms;

// Replaces the whole content, since std::ofstream truncates by default, so each version overwrites
// the one before it in the same slot folder.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
    // std::atoi gives 0 for text that is no number, and std::max lifts that and negative values to
    // 1, so "abc" or "-3" means 1 and the loops and medians have at least one round.
    const int slots = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const int versions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    // The process id keeps two benches running at once out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-cloud-overview-" + std::to_string(getpid()));
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    const std::string remote = (root / "remote").string();
    const mg::Rclone rclone("rclone", remote);
    const mg::CloudShare share{paths, rclone, "bench"};
    // Untimed setup: one push after each version is written, so the defaults make 12 * 6 = 72
    // pushes.
    for (int s = 0; s < slots; ++s) {
        const std::string name = "Slot " + std::to_string(s);
        const fs::path slot = paths.slots_folder / name;
        fs::create_directories(slot);
        mg::write_new_marker(slot, name);
        for (int v = 0; v < versions; ++v) {
            write(slot / "file0", "save " + std::to_string(v));
            write(slot / "mossgrove.ini", "[General]\nName=\"Wren " + std::to_string(s) +
                                              "\"\nLove=\"" + std::to_string(v + 1) +
                                              ".000000\"\nRoom=\"3.000000\"\n");
            // Versions 0 to 9 have equally long text in file0, so the size doesn't tell them
            // apart; the added v seconds give each a later time even when the loop runs within one
            // clock tick.
            fs::last_write_time(slot / "file0",
                                fs::file_time_type::clock::now() + std::chrono::seconds(v));
            mg::push_slot(share, name);
        }
    }
    mg::LauncherSettings settings;
    settings.cloud_remote = remote;
    // The key 3 matches the Room="3.000000" written into each slot's mossgrove.ini.
    const mg::RoomTable rooms = mg::parse_room_table(R"({"3": "Hollow"})");
    const fs::path cache_of_this_remote = paths.launcher_folder / "cloud-manifests";

    const double listing = median_ms(
        runs, [] {},
        [&] {
            rclone.run({"lsjson", "-R", "--", remote});
        });
    // Both folders are removed before each run, not just once, or later runs would find what the
    // run before had fetched.
    const double first = median_ms(
        runs,
        [&] {
            fs::remove_all(cache_of_this_remote);
            fs::remove_all(paths.launcher_folder / "cloud-game-settings");
        },
        [&] { mg::read_cloud_overview(paths, settings, rooms); });
    // Must follow the measurement above, whose last run leaves its fetched data in place; nothing
    // is cleared here.
    const double again = median_ms(
        runs, [] {}, [&] { mg::read_cloud_overview(paths, settings, rooms); });
    const double look = median_ms(
        runs, [] {}, [&] { mg::look_for_newer_versions(share); });
    fs::remove_all(root);

    std::printf("%d slots of %d versions; one rclone listing of the remote: %.1f ms\n", slots,
                versions, listing);
    // Ratios are against the listing: 300 ms beside a listing of 100 ms prints 3.00.
    std::printf("overview, nothing fetched before: %.1f ms, ratio %.2f\n", first, first / listing);
    std::printf("overview again: %.1f ms, ratio %.2f\n", again, again / listing);
    std::printf("look at start, nothing new: %.1f ms, ratio %.2f\n", look, look / listing);
    return 0;
}
