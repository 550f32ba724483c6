// What pushing a shared slot costs when one file of 200 (50 MB in all) changed, against the first
// push of the same slot, in bytes sent and in time, to a remote on the local disk through rclone;
// prints the two ratios.
// Usage: cloud_push_bench [runs]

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

#include "core/launcher_paths.hpp"
#include "core/rclone.hpp"
#include "save_folders.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/marker.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measure {
    double ms = 0;
    std::uint64_t bytes = 0;
};

// The median time of `runs` pushes, each after its own untimed `prepare`, and the bytes the
// last one sent.
Measure median_push(int runs, const std::function<void()>& prepare,
                    const std::function<mg::PushReport()>& push) {
    std::vector<double> times;
    Measure measure;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        const auto report = push();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        measure.bytes = report.bytes_sent;
    }
    std::sort(times.begin(), times.end());
    measure.ms = times[times.size() / 2];
    return measure;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-cloud-push-" + std::to_string(getpid()));
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    const fs::path remote = root / "remote";
    const fs::path slot = paths.slots_folder / "A";
    bench::fill_save_folder(slot, 200, 50'000'000);
    mg::write_new_marker(slot, "A");

    const mg::Rclone rclone("rclone", remote.string());
    const mg::CloudShare share{paths, rclone, "bench"};
    const auto push = [&] { return mg::push_slot(share, "A"); };

    const Measure first = median_push(
        runs,
        [&] {
            fs::remove_all(remote);
            fs::remove_all(mg::cloud_records_folder(paths, remote.string()));
        },
        push);
    int generation = 0;
    const fs::path changed = slot / "file17";
    const Measure one_changed = median_push(
        runs,
        [&] {
            ++generation;
            std::fstream(changed, std::ios::in | std::ios::out | std::ios::binary)
                .write(reinterpret_cast<const char*>(&generation), sizeof generation);
            fs::last_write_time(changed,
                                fs::file_time_type::clock::now() + std::chrono::seconds(generation));
        },
        push);
    fs::remove_all(root);

    std::printf("push with 1 of 200 files changed: %llu bytes sent, first push %llu bytes: ratio "
                "%.4f (goal <= 0.1)\n",
                static_cast<unsigned long long>(one_changed.bytes),
                static_cast<unsigned long long>(first.bytes),
                static_cast<double>(one_changed.bytes) / static_cast<double>(first.bytes));
    std::printf("push with 1 of 200 files changed %.1f ms, first push %.1f ms: ratio %.4f (goal "
                "<= 0.1)\n",
                one_changed.ms, first.ms, one_changed.ms / first.ms);
    return 0;
}
