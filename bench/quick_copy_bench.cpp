// Times the copies that the quick check (size and modification time) makes cheap, each against
// the full copy of the same live save folder (200 files, 50 MB) in the same invocation, and
// prints the ratios:
//   backup: a Run's backup step (keep_live_backup) when the slot the live marker names already
//           holds every file / the same step when the marker names no slot, so all is copied
//   sync:   sync_live_save() after the game rewrote 1 of the 200 files / sync_live_save() into a
//           slot that does not exist yet
// Usage: quick_copy_bench [runs]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.hpp"
#include "core/launcher_paths.hpp"
#include "save_folders.hpp"
#include "slots/live_backup.hpp"
#include "slots/live_save.hpp"
#include "slots/marker.hpp"
#include "timing.hpp"

namespace {

namespace fs = std::filesystem;

using bench::median_ms;

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-quick-copy-" + std::to_string(getpid()));
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = root / "live";
    // The same live save folder, its marker naming a slot that is not there.
    mg::LauncherPaths without_slot = paths;
    without_slot.slots_folder = root / "no saves";
    const fs::path backups = paths.launcher_folder / "backups";
    const fs::path slot = paths.slots_folder / "slot 0";

    bench::fill_save_folder(paths.live_save_folder, 200, 50'000'000);
    mg::write_new_marker(paths.live_save_folder, "slot 0");
    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);
    mg::sync_live_save(paths);  // the slot holds the live save folder, as after a load

    const auto no_backups = [&] { fs::remove_all(backups); };
    const double backup_skipped = median_ms(runs, no_backups, [&] {
        if (mg::keep_live_backup(paths)) {
            fail("a backup was taken of a folder the slot holds");
        }
    });
    const double backup_full = median_ms(runs, no_backups, [&] {
        if (!mg::keep_live_backup(without_slot)) {
            fail("no backup was taken");
        }
    });

    // The game saves again: one file gets new content and a new time.
    int generation = 0;
    const fs::path changed = paths.live_save_folder / "file17";
    const auto one_file_changed = [&] {
        ++generation;
        std::fstream(changed, std::ios::in | std::ios::out | std::ios::binary)
            .write(reinterpret_cast<const char*>(&generation), sizeof generation);
        fs::last_write_time(changed,
                            fs::file_time_type::clock::now() + std::chrono::seconds(generation));
    };
    const double sync_one = median_ms(runs, one_file_changed, [&] { mg::sync_live_save(paths); });
    const double sync_full = median_ms(
        runs, [&] { fs::remove_all(slot); }, [&] { mg::sync_live_save(paths); });

    fs::remove_all(root);
    std::printf(
        "backup of a folder the slot holds %.2f ms, full backup %.1f ms: ratio %.4f (goal <= "
        "0.1)\n",
        backup_skipped, backup_full, backup_skipped / backup_full);
    std::printf(
        "sync of 1 changed file of 200 %.2f ms, sync into a new slot %.1f ms: ratio %.4f (goal <= "
        "0.1)\n",
        sync_one, sync_full, sync_one / sync_full);
    return 0;
}
