/*
 * Checks the two jobs that move saves between a slot and the live save folder: one loads a slot
 * and starts the game, the other copies a live save back to its slot. Each test works in its own
 * temporary launcher folder and compares files, backups and console lines afterwards. Some submit
 * the job to a JobQueue and receive its end through a promise; others call the function below the
 * job with their own JobControl, to place a stop exactly or to read the return value. Build B does
 * not exist in these folders, so a start that is reached fails with an error instead of launching
 * a game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/job_queue.hpp"
#include "app/run.hpp"
#include "app/sync.hpp"
#include "core/error.hpp"
#include "slots/live_save.hpp"
#include "slots/slot_store.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "support/scripted_interaction.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

std::size_t backup_count(const LauncherPaths& paths) {
    const fs::path backups = paths.launcher_folder / "backups";
    // directory_iterator throws on a missing folder, and before the first backup the folder may
    // not exist.
    if (!fs::exists(backups)) {
        return 0;
    }
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(backups)) {
        // Only folders count as backups; a loose file beside them is ignored.
        count += entry.is_directory() ? 1 : 0;
    }
    return count;
}

// The text in file0 names its slot, so reading file0 in the live folder later tells whether this
// slot was loaded.
void make_slot(const LauncherPaths& paths, const std::string& name) {
    create_slot(paths, name, false);
    write_text(paths.slots_folder / name / "file0", "slot " + name);
}

// Rethrows to get the type back, and gives the kind and message of a LauncherError as
// "FileNotFoundError: ...". The pointer must not be null, so call it only for a job that failed or
// was stopped.
std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const LauncherError& error) {
        return std::string(error_kind_name(error.kind())) + ": " + error.what();
    } catch (const StopRequested&) {
        return "stopped";
    } catch (...) {
        return "unknown";
    }
}

TEST(RunJob, LoadsTheSlotOnTheQueueWithTheLinesOfRunAndLeavesTheCueToTheCaller) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    ConsoleCapture console;
    // Filled by the progress callback while the job runs and read only after the queue is idle, so
    // it needs no lock.
    std::vector<JobProgress> progress;
    std::promise<std::pair<std::string, std::thread::id>> ended;
    JobQueue queue;

    // No build B: the start fails once the slot is loaded, which ends the job.
    queue.submit(make_run_job(
        folder.paths(), LauncherSettings{}, "A", "B",
        [&](const JobProgress& report) { progress.push_back(report); },
        [&](JobEnd<Done> end) {
            ended.set_value({failure_text(end.failure()), std::this_thread::get_id()});
        }));
    const auto [failure, thread] = ended.get_future().get();
    queue.wait_until_idle();

    // The end callback ran on another thread than the test's, so a caller that touches its own
    // state there has to allow for that.
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_TRUE(failure.starts_with("FileNotFoundError: cannot start the game")) << failure;
    // The failed start does not undo the load: the live folder keeps the slot's files.
    EXPECT_EQ(read_text(folder.live() / "file0"), "slot A");
    EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                   "Dossier LOCAL MOSSGROVE: " + folder.live().string(),
                                   "les Save du Launcher se trouve a " + folder.saves().string(),
                                   "jeux lancer sur la save (A)", folder.live().string(),
                                   "copie de la save selectioner dans le LOCAL MOSSGROVE"}));
    // Guards the indexing below. The start is the last of the three reports, although its line is
    // printed on the console before the copy's line.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0].status, "backup of LOCAL MOSSGROVE");
    EXPECT_EQ(progress[1].status, "copie de la save selectioner dans le LOCAL MOSSGROVE");
    EXPECT_EQ(progress[2].status, "jeux lancer sur la save (A)");
    EXPECT_LT(progress[0].fraction, progress[1].fraction);
    EXPECT_LT(progress[1].fraction, progress[2].fraction);

    ScriptedInteraction interaction;
    // The job was given no interaction and so cannot play the sound itself; the caller makes this
    // call separately.
    announce_game_start(interaction);
    EXPECT_EQ(interaction.sounds, std::vector<std::string>{"start.wav"});
}

TEST(RunJob, AMissingSlotFailsTheJobWithTheErrorOfRunBeforeTouchingAnything) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "unsynced play");
    std::promise<std::string> ended;
    // Declared after the folder and the promise, so it is destroyed first, while the end callback
    // can still use them.
    JobQueue queue;
    queue.submit(
        make_run_job(folder.paths(), LauncherSettings{}, "Gone", "B", nullptr,
                     [&](JobEnd<Done> end) { ended.set_value(failure_text(end.failure())); }));
    const std::string failure = ended.get_future().get();
    EXPECT_TRUE(failure.starts_with("FileNotFoundError: no such save")) << failure;
    // The unsynced save is intact and no backup was made, so the slot is looked up before the
    // first change to disk.
    EXPECT_EQ(read_text(folder.live() / "file0"), "unsynced play");
    EXPECT_EQ(backup_count(folder.paths()), 0u);
}

// A stop never leaves the live save folder wiped: it is obeyed before the backup, or once the
// slot is loaded whole, before the game starts.
TEST(RunJob, AStopIsObeyedOnlyWhereTheLiveFolderIsWhole) {
    struct Case {
        const char* stop_when;  // the status whose report requests the stop; "" before the start
        // The text of file0 in the live folder and the number of backups expected after the stop.
        std::string live_file0;
        std::size_t backups;
    };
    // A stop requested during the backup report is not obeyed at once: the backup is made, the
    // slot is copied in full, and only then does the call throw. That gives "slot A" and 1 backup,
    // the same as a stop requested during the copy.
    const std::vector<Case> cases = {
        {"", "unsynced play", 0},
        {"backup of LOCAL MOSSGROVE", "slot A", 1},
        {"copie de la save selectioner dans le LOCAL MOSSGROVE", "slot A", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop_when);
        // A new folder for each case, so backups are counted from zero.
        LauncherFolder folder;
        make_slot(folder.paths(), "A");
        write_text(folder.live() / "file0", "unsynced play");
        std::stop_source stop;
        if (std::string(c.stop_when).empty()) {
            stop.request_stop();
        }
        // The stop is requested from inside the report, which places it at an exact step without
        // any timing between threads.
        JobControl control(stop.get_token(), [&](const JobProgress& report) {
            if (report.status == c.stop_when) {
                stop.request_stop();
            }
        });
        ConsoleCapture console;

        // No build B: a start that was tried would fail with FileNotFoundError instead.
        EXPECT_THROW(
            load_slot_and_start_game(folder.paths(), LauncherSettings{}, "A", "B", control),
            StopRequested);

        EXPECT_EQ(read_text(folder.live() / "file0"), c.live_file0);
        EXPECT_EQ(backup_count(folder.paths()), c.backups);
    }
}

TEST(SyncJob, ANewSaveIsSavedOnTheQueueWithTheLinesOfSave) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    // This marker file names the slot the live save belongs to; the sync reads it to choose where
    // to copy.
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = A\n\n");
    write_text(folder.live() / "file0", "new save");
    ConsoleCapture console;
    // The job's result is a bool: true means the slot may still be behind and should be looked at
    // again.
    std::promise<bool> lagging;
    JobQueue queue;
    queue.submit(make_sync_job(folder.paths(), WatchFinding::new_save, nullptr,
                               [&](JobEnd<bool> end) { lagging.set_value(end.result()); }));

    EXPECT_TRUE(lagging.get_future().get()) << "the game may still write the rest of the save";
    queue.wait_until_idle();
    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "new save");
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{
                  "saving..", "Dossier LOCAL MOSSGROVE: " + folder.live().string(),
                  "les Save du Launcher se trouve a " + folder.saves().string(),
                  "recherche du nom de la save dans le fichier Mossgrove_Launcher.ini",
                  "sauvegarde la save de LOCAL MOSSGROVE au Laucher", "copie",
                  "sauvegarde dans LOCAL MOSSGROVE (A)"}));
}

TEST(SyncJob, ALaggingSlotCatchesUpQuietlyAndSaysWhetherItCopiedAnything) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = A\n\n");
    write_text(folder.live() / "file0", "slot A");
    // A default JobControl is enough to call the sync directly, without a queue or callbacks.
    JobControl control;
    ConsoleCapture console;

    EXPECT_TRUE(sync_what_the_watch_found(folder.paths(), WatchFinding::slot_lagging, control))
        << "the marker and file0 were new to the slot";
    // Each call returns true only if it copied something: this new file makes the second call
    // true, and the third finds nothing left to copy.
    write_text(folder.live() / "file9", "written after file0");
    EXPECT_TRUE(sync_what_the_watch_found(folder.paths(), WatchFinding::slot_lagging, control));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "written after file0");
    EXPECT_FALSE(sync_what_the_watch_found(folder.paths(), WatchFinding::slot_lagging, control))
        << "the slot holds everything";

    // With the finding "nothing" the live folder is left alone even though file9 has changed, so
    // the slot keeps the older text.
    write_text(folder.live() / "file9", "not looked at");
    EXPECT_FALSE(sync_what_the_watch_found(folder.paths(), WatchFinding::nothing, control));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "written after file0");
    // Without the marker there is no slot to copy to, and the sync returns false instead of
    // throwing.
    fs::remove(folder.live() / "Mossgrove_Launcher.ini");
    EXPECT_FALSE(sync_what_the_watch_found(folder.paths(), WatchFinding::slot_lagging, control));
    // Covers all the calls above: catching up prints nothing, unlike the sync of a new save.
    EXPECT_TRUE(console.lines().empty());
}

TEST(SyncJob, TheQuickLookFindsANewSaveOnceThenTheLaggingSlotOnce) {
    LauncherFolder folder;
    // The stamp is the baseline for each look. look_at_live_save updates it in place, so the same
    // change is reported once.
    SaveStamp stamp = take_initial_stamp(folder.paths());
    EXPECT_EQ(look_at_live_save(folder.paths(), stamp), WatchFinding::nothing);
    write_text(folder.live() / "file0", "save");
    EXPECT_EQ(look_at_live_save(folder.paths(), stamp), WatchFinding::new_save);
    EXPECT_EQ(look_at_live_save(folder.paths(), stamp), WatchFinding::nothing)
        << "the stamp is stored by the look, before any sync";
    stamp.slot_may_lag = true;  // as the end of a sync stores it
    EXPECT_EQ(look_at_live_save(folder.paths(), stamp), WatchFinding::slot_lagging);
    // The look clears the flag as it reports it, so the next look finds nothing unless a sync sets
    // it again.
    EXPECT_FALSE(stamp.slot_may_lag);
    EXPECT_EQ(look_at_live_save(folder.paths(), stamp), WatchFinding::nothing);
}

}  // namespace
}  // namespace mg::testing
