// Before a Run wipes the live save folder, a backup is taken only of what the slot it came from
// does not already hold, by size and modification time.
#include "slots/live_kept_in_slot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "slots/live_backup.hpp"
#include "slots/slot_store.hpp"
#include "support/console_capture.hpp"
#include "support/file_times.hpp"
#include "support/folder_trees.hpp"
#include "support/launcher_folder.hpp"
#include "support/scripted_interaction.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Compared as a whole line by has_line, so the slot letter and each word must match what
// keep_live_backup prints.
const std::string kept_line = "no backup of LOCAL MOSSGROVE: every file is already in the save (A)";

// Slot "A" with a save in two folders, loaded into the live save folder.
void load_slot_a(const LauncherFolder& folder) {
    create_slot(folder.paths(), "A", false);
    write_text(folder.saves() / "A" / "file0", "slot A");
    write_text(folder.saves() / "A" / "sub" / "file9", "nine");
    // The copy brings the slot's marker along, which is how keep_live_backup later gets from the
    // live folder to slot A. Sizes and times must carry over too, or the unchanged row would count
    // as changed.
    copy_tree(folder.saves() / "A", folder.live(), true);
}

bool has_line(const ConsoleCapture& console, const std::string& line) {
    const auto lines = console.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One row: change is applied to a freshly loaded live folder, and backup_taken says what
// keep_live_backup must then decide.
struct Case {
    const char* what;
    std::function<void(const LauncherFolder&)> change;
    bool backup_taken;
};

TEST(LiveBackup, IsTakenOnlyWhenTheSlotTheMarkerNamesLacksALiveFile) {
    // Seven minutes ahead keeps this apart from the time the load gave file9, while its size stays
    // at four bytes, so that row rests on the time alone.
    const auto later =
        whole_microseconds(fs::file_time_type::clock::now() + std::chrono::minutes(7));
    const std::vector<Case> cases = {
        {"unchanged since the load", [](const LauncherFolder&) {}, false},
        {"files only in the slot",
         [](const LauncherFolder& f) { write_text(f.saves() / "A" / "file7", "older play"); },
         false},
        {"one live file newer",
         [&](const LauncherFolder& f) { set_modification_time(f.live() / "sub" / "file9", later); },
         true},
        {"one extra live file",
         [](const LauncherFolder& f) { write_text(f.live() / "file5", "new"); }, true},
        {"one extra live folder",
         [](const LauncherFolder& f) { fs::create_directories(f.live() / "empty"); }, true},
        {"a live file made read-only",
         [](const LauncherFolder& f) {
             // Taking away the write bits leaves size and modification time as they were, so this
             // row shows that permissions count as a difference too.
             fs::permissions(
                 f.live() / "file0",
                 fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         true},
        {"no marker",
         [](const LauncherFolder& f) { fs::remove(f.live() / "Mossgrove_Launcher.ini"); }, true},
        {"a marker naming a missing slot",
         [](const LauncherFolder& f) { fs::rename(f.saves() / "A", f.saves() / "B"); }, true},
        {"an unreadable marker",
         [](const LauncherFolder& f) {
             write_text(f.live() / "Mossgrove_Launcher.ini", "[Info\n");
         },
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        LauncherFolder folder;
        load_slot_a(folder);
        row.change(folder);
        // Starts after the set-up, so lines printed while the slot was made and loaded do not
        // enter the count of one below.
        ConsoleCapture console;

        const auto backup = keep_live_backup(folder.paths());

        EXPECT_EQ(backup.has_value(), row.backup_taken);
        EXPECT_EQ(has_line(console, kept_line), !row.backup_taken);
        // Either way a single line comes out: kept_line without a backup, some other line with
        // one.
        EXPECT_EQ(console.lines().size(), 1u) << console.text();
        if (backup) {
            // Taken as before: the whole live save folder.
            EXPECT_EQ(tree_in_detail(*backup), tree_in_detail(folder.live()));
        } else {
            // Not even an empty backups folder may be left behind when nothing was copied.
            EXPECT_FALSE(fs::exists(folder.paths().launcher_folder / "backups"));
        }
    }
}

TEST(Run, ReloadingAnUnchangedSlotKeepsNoBackupAndSaysWhy) {
    LauncherFolder folder;
    load_slot_a(folder);
    ScriptedInteraction interaction;
    ConsoleCapture console;

    // No build B: the start fails once the slot is loaded again.
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);

    EXPECT_TRUE(has_line(console, kept_line)) << console.text();
    EXPECT_FALSE(fs::exists(folder.paths().launcher_folder / "backups"));
    EXPECT_EQ(read_text(folder.live() / "sub" / "file9"), "nine");
    // After the wipe and refill the live folder must match slot A again, marker included, for the
    // slot to be named here.
    EXPECT_EQ(slot_keeping_live_save(folder.paths()), "A");
}

}  // namespace
}  // namespace mg::testing
