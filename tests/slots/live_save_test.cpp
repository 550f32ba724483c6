/*
 * Follows a save on its round trip between a slot and the live save folder, on real folders.
 * run_mossgrove checks the slot, backs up the live folder if needed, wipes it, copies the slot in
 * and then starts the game. From then on watch_step compares the time of the live file0 with a
 * SaveStamp and calls sync_live_save, which finds its slot through the marker in the live folder.
 * The order matters throughout: the stamp is stored before the copy, and the backup is finished
 * before the wipe. Many tests name a build that is not there, so that a run stops after the load.
 */
#include "slots/live_save.hpp"
#include "app/run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "builds/game.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "error_kind_printing.hpp"
#include "platform/stand_in_game.hpp"
#include "slots/live_backup.hpp"
#include "slots/marker.hpp"
#include "slots/save_summary.hpp"
#include "slots/slot_store.hpp"
#include "support/console_capture.hpp"
#include "support/file_times.hpp"
#include "support/scripted_interaction.hpp"
#include "support/symbolic_links.hpp"
#include "support/temp_folder.hpp"
#include "support/wine_limits.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// The folders in `backups`: the backups and whatever else the player keeps there.
std::vector<std::string> backups_of(const LauncherPaths& paths) {
    std::vector<std::string> names;
    // The backups folder appears with the first backup, and iterating over a missing folder would
    // throw, so a missing one counts as empty.
    if (fs::exists(paths.launcher_folder / "backups")) {
        for (const auto& entry : fs::directory_iterator(paths.launcher_folder / "backups")) {
            // Plain files such as order.txt are passed over, so the counts in the tests are of
            // folders alone.
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    // Directory iteration has no fixed order. Sorted, names that begin with a time stamp stand in
    // the order of their times.
    std::sort(names.begin(), names.end());
    return names;
}

void make_slot(const LauncherPaths& paths, const std::string& name) {
    create_slot(paths, name, false);
    // The content carries the slot's name, so a test can tell from the live file0 which slot was
    // loaded. The marker already comes from create_slot.
    write_text(paths.slots_folder / name / "file0", "slot " + name);
}

std::chrono::system_clock::time_point at(int year, unsigned month, unsigned day, int h, int m,
                                         int s) {
    using namespace std::chrono;
    // sys_days counts in UTC, so at(2026, 12, 15, 10, 15, 0) gives a backup name starting with
    // 20261215T101500Z in whatever time zone the test runs.
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month),
                                   std::chrono::day(day))) +
           hours(h) + minutes(m) + seconds(s);
}

TEST(Sync, CopiesTheLiveFolderIntoTheSlotItsMarkerNames) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    // The sync adds and overwrites but does not delete: this file and file9 are missing from the
    // live folder and must still be in the slot afterwards.
    write_text(folder.saves() / "A" / "only-in-slot", "kept");
    write_text(folder.saves() / "A" / "file9", "deleted by the game since");
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = A\n\n");
    write_text(folder.live() / "file0", "new save");
    write_text(folder.live() / "sub" / "file1", "deep");
    ConsoleCapture console;

    sync_live_save(folder.paths());

    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "new save");
    EXPECT_EQ(read_text(folder.saves() / "A" / "sub" / "file1"), "deep");
    EXPECT_EQ(read_text(folder.saves() / "A" / "only-in-slot"), "kept");
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "deleted by the game since");
    // The whole output is compared, so an added, dropped or reordered line fails here as well.
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{
                  "saving..", "Dossier LOCAL MOSSGROVE: " + folder.live().string(),
                  "les Save du Launcher se trouve a " + folder.saves().string(),
                  "recherche du nom de la save dans le fichier Mossgrove_Launcher.ini",
                  "sauvegarde la save de LOCAL MOSSGROVE au Laucher", "copie",
                  "sauvegarde dans LOCAL MOSSGROVE (A)"}));
}

TEST(Sync, RecreatesADeletedSlotAndCopiesNothingWithoutAMarker) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    {
        ConsoleCapture console;
        sync_live_save(folder.paths());
        EXPECT_EQ(console.lines().back(), "Fichier .ini pas ouvert :" +
                                              (folder.live() / "Mossgrove_Launcher.ini").string());
        // Without a marker the sync has no slot to go to. It reports the missing file instead of
        // throwing, and creates no folder.
        EXPECT_TRUE(fs::is_empty(folder.saves()));
    }
    // This marker is well formed but its slot does not exist, which is not an error: the sync
    // makes the folder and copies into it.
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = Gone\n\n");
    sync_live_save(folder.paths());
    EXPECT_EQ(read_text(folder.saves() / "Gone" / "file0"), "save");
}

TEST(Sync, RefusesAMarkerThatIsMalformedOrNamesNoPlainFolder) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    // Two names that contain a separator, an empty name, a name under the wrong section and a text
    // without sections. Unlike a missing marker, each of these is an error.
    for (const std::string marker : {"[Info]\nname = ../escape\n", "[Info]\nname = a/b\n",
                                     "[Info]\nname = \n", "[Other]\nname = A\n", "junk\n"}) {
        SCOPED_TRACE(marker);
        write_text(folder.live() / "Mossgrove_Launcher.ini", marker);
        EXPECT_THROW(sync_live_save(folder.paths()), LauncherError);
        // Checked after each marker, so a folder made before the name was refused would show up.
        EXPECT_TRUE(fs::is_empty(folder.saves()));
        EXPECT_FALSE(fs::exists(folder.root() / "launcher" / "escape"));
    }
}

TEST(WatchStep, SyncsOnEveryNewTimeOfFile0AndStoresTheStampFirst) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    // Taken while the live folder has no file0, so the stamp holds no time and the first file0 to
    // appear counts as new.
    SaveStamp stamp = take_initial_stamp(folder.paths());
    int pop_ups = 0;
    const auto count = [&] {
        ++pop_ups;
        // The pop-up opens before anything is copied.
        EXPECT_FALSE(fs::exists(folder.saves() / "A" / "file9"));
    };
    EXPECT_FALSE(watch_step(folder.paths(), stamp, count));  // no file0 yet

    // Brings the marker along with file0; without the marker the step would find no slot to sync
    // into.
    copy_tree(folder.saves() / "A", folder.live(), /*allow_existing=*/true);
    write_text(folder.live() / "file9", "new");
    EXPECT_TRUE(watch_step(folder.paths(), stamp, count));
    // The stamp keeps the exact time of the live file0, which is what makes the next step with the
    // same time do nothing.
    EXPECT_EQ(stamp.time, modification_time(folder.live() / "file0"));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "new");

    EXPECT_FALSE(watch_step(folder.paths(), stamp, count));  // same time: nothing
    // Puts the slot back to a state without file9, so that the check inside count can hold for the
    // second pop-up as well.
    fs::remove(folder.saves() / "A" / "file9");
    // An older time counts as well.
    fs::last_write_time(folder.live() / "file0", *stamp.time - seconds(60));
    EXPECT_TRUE(watch_step(folder.paths(), stamp, count));
    // Four steps ran, but file0 had a new time in just two of them.
    EXPECT_EQ(pop_ups, 2);
}

TEST(WatchStep, TwoSavesWithinOneSecondAreBothSynced) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    copy_tree(folder.saves() / "A", folder.live(), /*allow_existing=*/true);
    SaveStamp stamp;
    // An empty stamp makes this first step sync and store the time of the loaded file0, so the
    // writes below are measured against it.
    ASSERT_TRUE(watch_step(folder.paths(), stamp, [] {}));
    // Both saves fall in the same second of the clock.
    while (std::chrono::system_clock::now().time_since_epoch() % seconds(1) >
           std::chrono::milliseconds(400)) {
        // The loop ends within the first 400 ms of a second. The first write then comes at 400 ms
        // at the latest, the second about 300 ms later, near 700 ms, which leaves some 300 ms
        // before the second is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    write_text(folder.live() / "file0", "first");
    EXPECT_TRUE(watch_step(folder.paths(), stamp, [] {}));
    // Gives the two writes clearly different times. A stamp kept in whole seconds would still see
    // them as equal and lose the second save.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    write_text(folder.live() / "file0", "second");
    EXPECT_TRUE(watch_step(folder.paths(), stamp, [] {}));

    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "second");
}

TEST(WatchStep, FilesWrittenAfterFile0FollowOnTheNextStepsWithoutAnotherPopUp) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    write_text(folder.saves() / "A" / "file9", "save 1 nine");
    copy_tree(folder.saves() / "A", folder.live(), /*allow_existing=*/true);
    // Taken after the load, so the file0 that came from the slot does not count as a new save.
    SaveStamp stamp = take_initial_stamp(folder.paths());
    int pop_ups = 0;
    const auto count = [&] { ++pop_ups; };

    // The game writes save 2: "file0" first, the rest a moment later, after the sync.
    write_text(folder.live() / "file0", "save 2");
    // Moving the time ten seconds on makes it differ from the stamp even if the write landed on
    // the same clock tick as the load.
    fs::last_write_time(folder.live() / "file0", *stamp.time + seconds(10));
    EXPECT_TRUE(watch_step(folder.paths(), stamp, count));
    write_text(folder.live() / "file9", "save 2 nine");
    write_text(folder.live() / "sub" / "mossgrove.ini", "save 2 settings");
    // Starts after the sync that prints its lines, so what is captured belongs to the quiet steps
    // alone.
    ConsoleCapture console;

    // False means that file0 has no new time, not that nothing was copied. The step still compares
    // the rest of the live folder with the slot and brings over file9 and the new file in sub.
    EXPECT_FALSE(watch_step(folder.paths(), stamp, count));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "save 2");
    EXPECT_EQ(read_text(folder.saves() / "A" / "file9"), "save 2 nine");
    EXPECT_EQ(read_text(folder.saves() / "A" / "sub" / "mossgrove.ini"), "save 2 settings");
    EXPECT_FALSE(watch_step(folder.paths(), stamp, count));  // they agree: nothing more
    EXPECT_EQ(pop_ups, 1);
    EXPECT_TRUE(console.lines().empty()) << "the catching up is quiet";
}

TEST(WatchStep, AFailedSyncIsNotRetriedOnTheNextStep) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    write_text(folder.live() / "Mossgrove_Launcher.ini", "no ini at all\n");
    SaveStamp stamp;
    EXPECT_THROW(watch_step(folder.paths(), stamp, [] {}), LauncherError);
    // The time is stored although the sync threw. Stored afterwards, it would stay empty, and each
    // later tick would fail on the same save again.
    EXPECT_TRUE(stamp.time.has_value());
    // The marker is still unreadable here, so the quiet catching up must not throw over it either.
    EXPECT_FALSE(watch_step(folder.paths(), stamp, [] {}));
}

TEST(Run, LoadsTheSlotAndPlaysTheGameWhoseSavesSyncBack) {
    GameLauncherFolder folder;
    if (const std::string reason = system_drive_inheritance_unavailable(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    // The slot below starts with the name Moss, so finding Round in it later proves that the text
    // came from the running game and not from the load.
    environment.set("MOSSGROVE_STAND_IN_NAME", "Round");
    make_slot(folder.paths(), "A");
    write_text(folder.saves() / "A" / "mossgrove.ini",
               "[General]\nName=\"Moss\"\nLove=\"3.000000\"\nRoom=\"40.000000\"\n");
    // Not part of slot A, so it can vanish from the live folder only through the wipe before the
    // copy.
    write_text(folder.live() / "stale", "from before");
    folder.install_game(folder.versions() / "B");
    ScriptedInteraction interaction;
    ConsoleCapture console;

    run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction);

    EXPECT_EQ(interaction.sounds, std::vector<std::string>{"start.wav"});
    const auto lines = console.lines();
    // Guards the indexing below. The first three and the last two lines are fixed; what stands
    // between them, such as a line about the backup, is left open.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Dossier LOCAL MOSSGROVE: " + folder.live().string());
    EXPECT_EQ(lines[1], "les Save du Launcher se trouve a " + folder.saves().string());
    EXPECT_EQ(lines[2], "jeux lancer sur la save (A)");
    EXPECT_EQ(lines[lines.size() - 2], folder.live().string());
    EXPECT_EQ(lines.back(), "copie de la save selectioner dans le LOCAL MOSSGROVE");
    EXPECT_FALSE(fs::exists(folder.live() / "stale"));

    std::vector<ProcessId> games;
    // The run does not wait for the game, so the process is looked for repeatedly until exactly
    // one shows up.
    ASSERT_TRUE(eventually([&] {
        games = processes_in(folder.launcher());
        return games.size() == 1;
    }));
    EXPECT_TRUE(game_is_running());

    // The game continues the loaded play-through and saves; a watch step brings it home.
    SaveStamp stamp;
    // The slot is read only after a step that synced. If that save does not hold the new name yet,
    // a later save gives file0 another time, and the next step that syncs is checked in turn.
    ASSERT_TRUE(eventually([&] {
        return watch_step(folder.paths(), stamp, [] {}) &&
               read_text(folder.saves() / "A" / "mossgrove.ini").find("Round") != std::string::npos;
    })) << "the game's last save: "
        << read_text(folder.live() / "mossgrove.ini");
    // The summary is read from the slot, not from the live folder, so it shows what the sync
    // brought home. Love stays 3.000000 and appears with two decimals.
    SaveSummary summary;
    summary_step(folder.paths(), nlohmann::json::object({{"41", "Grove"}}), "A", summary);
    EXPECT_EQ(summary.name.text, "Name:Round");
    EXPECT_EQ(summary.level.text, "Lv:3.00");
    // The marker has been copied from the slot to the live folder and back, and must still name
    // the slot.
    EXPECT_EQ(read_marker_name(folder.saves() / "A"), "A");

    kill_game();
    EXPECT_TRUE(process_gone(games.front()));
}

// The save number a stand-in game file came from: the fourth line of "file0", the number in
// "file9"; -1 when the file is missing.
int save_number(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // The number is the second word of file9, so the first read is overwritten by the second.
    if (file.filename() == "file9") {
        in >> line >> line;
    } else {
        // Three lines are read and dropped; line holds the fourth when the loop ends.
        for (int i = 0; i < 4; ++i) {
            std::getline(in, line);
        }
    }
    // A failed read counts like a missing file, so a file0 with fewer than four lines also gives
    // -1. Text that is not a number gives 0, as atoi does.
    return in ? std::atoi(line.c_str()) : -1;
}

TEST(Sync, AGameThatWritesItsSaveInStepsEndsWithTheWholeSaveInTheSlot) {
    GameLauncherFolder folder;
    if (const std::string reason = system_drive_inheritance_unavailable(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    ScopedEnvironment environment;
    folder.point_game_here(environment, 2000);
    // Spreads the files of one save over time, so that a sync started by file0 finds the others
    // still holding the previous save.
    environment.set("MOSSGROVE_STAND_IN_FILE_GAP_MS", "300");
    make_slot(folder.paths(), "A");
    copy_tree(folder.saves() / "A", folder.live(), /*allow_existing=*/true);
    SaveStamp stamp = take_initial_stamp(folder.paths());
    ConsoleCapture console;
    const pid_t game = spawn_child(folder.install_game(folder.root() / "game"), folder.launcher());

    // Under load the game's next save can start before the tick after a sync; that tick then
    // syncs the newer save instead, and the round is tried again on it.
    int whole_rounds = 0;
    // Two counters: round limits the attempts, whole_rounds counts those in which the tick fell
    // between two saves. Three such rounds end the loop.
    for (int round = 0; whole_rounds < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_LT(round, 10) << "the game never left a tick between its saves";
        // The sync starts right after the game wrote "file0", before the rest of its save.
        ASSERT_TRUE(eventually(
            [&] {
                // Short enough that the sync starts about 20 ms after file0 was written, well
                // inside the gap of 300 ms before the next file.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return watch_step(folder.paths(), stamp, [] {});
            },
            seconds(5)));
        // Read from the slot and not from the live folder, where the game may already be writing a
        // newer save.
        const int synced = save_number(folder.saves() / "A" / "file0");
        // One refresh tick later.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // This call is also the tick under test: when it returns false it has copied the files
        // that came after file0. When it returns true it has synced a newer file0, whose other
        // files may still be missing, so the numbers need not agree and the round does not count.
        if (watch_step(folder.paths(), stamp, [] {})) {
            continue;
        }
        EXPECT_EQ(save_number(folder.saves() / "A" / "file0"), synced);
        // At the sync file9 could still hold the save before. Equal numbers mean that the later
        // tick caught up with it.
        EXPECT_EQ(save_number(folder.saves() / "A" / "file9"), synced)
            << "the slot mixes two saves";
        ++whole_rounds;
    }
    end_child(game);
}

TEST(Run, RefusesABadOrMissingSlotBeforeTouchingAnything) {
    LauncherFolder folder;
    // A plain file among the slots, for the last name in the list: the name exists but is not a
    // folder.
    write_text(folder.saves() / "file", "not a slot");
    // Play without a marker, which a run that got past the slot check would back up and then wipe.
    write_text(folder.live() / "file0", "unsynced play");
    for (const std::string slot : {"Save", "", "..", "../launcher", "A/B", "A.", "file"}) {
        SCOPED_TRACE(slot);
        ScriptedInteraction interaction;
        EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, slot, "B", interaction),
                     LauncherError);
        // Untouched play, no backup and no sound together place the refusal before the backup, the
        // wipe and the start.
        EXPECT_EQ(read_text(folder.live() / "file0"), "unsynced play");
        EXPECT_TRUE(backups_of(folder.paths()).empty());
        EXPECT_TRUE(interaction.sounds.empty());
    }
}

TEST(Run, KeepsAPreviousLiveFolderInBackups) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    // A detached play-through: the game's own saves, no marker.
    write_text(folder.live() / "file0", "unsynced play");
    write_text(folder.live() / "sub" / "file9", "nine");
    // Five hours back, so a copy that took the current time instead of the file's own could not
    // pass by chance.
    const auto old_time =
        whole_microseconds(fs::file_time_type::clock::now() - std::chrono::hours(5));
    set_modification_time(folder.live() / "file0", old_time);
    ScriptedInteraction interaction;
    ConsoleCapture console;

    // No build B: the start fails once the slot is loaded.
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);

    const auto names = backups_of(folder.paths());
    ASSERT_EQ(names.size(), 1u);
    // The run uses the real clock, so the digits cannot be known in advance. The length is fixed,
    // though: 16 characters for the time and 11 for the ending make 27.
    EXPECT_EQ(names[0].size(), std::string("20261215T101500Z-unattached").size());
    EXPECT_TRUE(names[0].ends_with("Z-unattached")) << names[0];
    const auto backup = folder.root() / "launcher" / "backups" / names[0];
    EXPECT_EQ(read_text(backup / "file0"), "unsynced play");
    EXPECT_EQ(read_text(backup / "sub" / "file9"), "nine");
    // Modification times must survive the backup, since they tell the player when the lost play
    // was saved and tell the launcher whether two files agree.
    EXPECT_EQ(modification_time(backup / "file0"), old_time);
    const auto lines = console.lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "backup of LOCAL MOSSGROVE in " + backup.string()),
        lines.end());
    // The load itself went on as before.
    EXPECT_EQ(read_text(folder.live() / "file0"), "slot A");
    // Slot A has no such folder, so it could only be left over from the play before the wipe.
    EXPECT_FALSE(fs::exists(folder.live() / "sub"));
    EXPECT_TRUE(interaction.sounds.empty());
}

TEST(Run, LoadsASlotWithALongNameAndBacksUpThePlayItReplaces) {
    // 200 characters: with the launcher folder in front, paths pass Windows' old 260 limit.
    const std::string name = std::string(199, 'L') + "\xC3\xA9";
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    create_slot(folder.paths(), name, false);
    write_text(join_name(folder.saves(), name) / "deep" / "file9", "long slot");
    ScriptedInteraction interaction;
    ConsoleCapture console;
    // Load A, then play in it; no build B, so each start fails once its slot is loaded.
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);
    // Makes the live folder differ from slot A, so the next load has something to back up. The
    // first load replaced an empty folder and left no backup, hence the single one expected below.
    write_text(folder.live() / "file0", "played in A");

    try {
        run_mossgrove(folder.paths(), LauncherSettings{}, name, "B", interaction);
        ADD_FAILURE() << "started a build that is not there";
    } catch (const LauncherError& failure) {
        // The kind and the file name together show that the long paths were dealt with and that
        // the run got as far as looking for the game.
        EXPECT_EQ(failure.kind(), ErrorKind::file_not_found) << failure.what();
        EXPECT_NE(std::string(failure.what()).find("MOSSGROVE.exe"), std::string::npos)
            << "only the missing build stops the start: " << failure.what();
    }

    EXPECT_EQ(read_text(folder.live() / "deep" / "file9"), "long slot");
    EXPECT_EQ(live_marker_name(folder.paths()), name);
    // The long slot has no file0, so the one played in A must be gone after the wipe.
    EXPECT_FALSE(fs::exists(folder.live() / "file0"));
    const auto names = backups_of(folder.paths());
    ASSERT_EQ(names.size(), 1u);
    // Named after the slot in the live marker, the one that was played, not after the slot being
    // loaded.
    EXPECT_TRUE(names[0].ends_with("Z-A")) << names[0];
    EXPECT_EQ(read_text(folder.root() / "launcher" / "backups" / names[0] / "file0"),
              "played in A");

    // Played in the long slot: the next load keeps that play under a shortened slot name.
    write_text(folder.live() / "deep" / "file9", "played in the long slot");
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);
    const auto after = backups_of(folder.paths());
    ASSERT_EQ(after.size(), 2u);
    // Searched for by its ending, because both backups can fall in the same second and their
    // sorted order is then not that of their making. The 200 characters of the slot name are cut
    // to 40.
    const auto long_backup = std::find_if(after.begin(), after.end(), [](const std::string& n) {
        return n.ends_with("Z-" + std::string(40, 'L'));
    });
    ASSERT_NE(long_backup, after.end()) << after[0] << " " << after[1];
    EXPECT_EQ(read_text(folder.root() / "launcher" / "backups" / *long_backup / "deep" / "file9"),
              "played in the long slot");
    EXPECT_EQ(read_text(folder.live() / "file0"), "slot A");
}

TEST(Run, AnEmptyLiveFolderLeavesNoBackup) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    ScriptedInteraction interaction;
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);
    // There is nothing to lose in an empty folder, so no empty backup takes up one of the places.
    EXPECT_TRUE(backups_of(folder.paths()).empty());
    EXPECT_EQ(read_text(folder.live() / "file0"), "slot A");
}

TEST(Run, AFailedBackupStopsTheLoadBeforeTheWipe) {
    LauncherFolder folder;
    if (const std::string reason = symbolic_links_unavailable(folder.root()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    make_slot(folder.paths(), "A");
    write_text(folder.live() / "file0", "unsynced play");
    // A link to a target that does not exist cannot be copied, which makes the backup fail while
    // file0 beside it is fine.
    fs::create_symlink(folder.root() / "nowhere", folder.live() / "dangling");
    ScriptedInteraction interaction;
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 CopyTreeError);
    // Had the wipe come first or gone on regardless, this play would be lost without a copy.
    EXPECT_EQ(read_text(folder.live() / "file0"), "unsynced play");
    EXPECT_TRUE(backups_of(folder.paths()).empty()) << "no half backup passes for one";
    EXPECT_TRUE(interaction.sounds.empty());
}

TEST(Run, AMissingLiveFolderFailsBeforeAnythingIsCreated) {
    LauncherFolder folder;
    make_slot(folder.paths(), "A");
    fs::remove_all(folder.live());
    ScriptedInteraction interaction;
    EXPECT_THROW(run_mossgrove(folder.paths(), LauncherSettings{}, "A", "B", interaction),
                 LauncherError);
    // A missing live folder is an error for the run itself, which does not make the folder on the
    // way.
    EXPECT_FALSE(fs::exists(folder.live()));
}

TEST(LiveBackup, IsNamedAfterTheSlotTheLiveMarkerNamesWhenThatIsSafe) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    const auto marker = folder.live() / "Mossgrove_Launcher.ini";
    // A name that is no plain folder name becomes unattached; longer ones are cut to 40 bytes.
    // With 39 letters and a two-byte letter the cut would fall inside that letter, at byte 40 of
    // 41, so it moves back to 39. With 39 letters and a blank, the blank is byte 40 and is
    // dropped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[Info]\nname = A\n", "20261215T101500Z-A"},
        {"[Info]\nname = ../../x\n", "20261215T101500Z-unattached"},
        {"[Info]\nname = ..\n", "20261215T101500Z-unattached"},
        {"not an ini\n", "20261215T101500Z-unattached"},
        {"[Info]\nname = " + std::string(300, 'n') + "\n",
         "20261215T101500Z-" + std::string(40, 'n')},
        // Cut at a character boundary, never inside a letter, and never ending in a blank.
        {"[Info]\nname = " + std::string(39, 'n') + "\xC3\xA9t\xC3\xA9\n",
         "20261215T101500Z-" + std::string(39, 'n')},
        {"[Info]\nname = " + std::string(39, 'n') + " x\n",
         "20261215T101500Z-" + std::string(39, 'n')},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        write_text(marker, text);
        const auto backup = keep_live_backup(folder.paths(), at(2026, 12, 15, 10, 15, 0));
        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(backup->filename().string(), expected);
        EXPECT_EQ(backup->parent_path(), folder.root() / "launcher" / "backups");
        // Three rows expect the same name in the same second. With the earlier backup still there,
        // the next one would have to take a different name.
        fs::remove_all(*backup);
    }
}

TEST(LiveBackup, TwoInOneSecondBothStayAndTheTwentyFirstRemovesTheOldest) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    // A folder whose name is not that of a backup: it must neither be counted towards the limit
    // nor removed.
    write_text(folder.root() / "launcher" / "backups" / "my notes" / "x", "not a backup");
    // Ten seconds before the end of a month, so the later names roll over from 20260131 to
    // 20260201 and still have to sort correctly.
    const auto start = at(2026, 1, 31, 23, 59, 50);

    std::vector<fs::path> made;
    made.push_back(*keep_live_backup(folder.paths(), start));
    made.push_back(*keep_live_backup(folder.paths(), start));
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(made[0].filename().string(), "20260131T235950Z-unattached");
    // Two from the same second and 18 more make 20, the number that may stay.
    for (int i = 1; i < 19; ++i) {
        made.push_back(*keep_live_backup(folder.paths(), start + seconds(i)));
    }
    ASSERT_EQ(backups_of(folder.paths()).size(), 21u);  // 20 and the notes
    // Folder times say nothing: the oldest by name goes, even when touched last.
    set_modification_time(made[0], fs::file_time_type::clock::now() + std::chrono::hours(1));

    // 23:59:50 and 19 seconds is 00:00:09 on the next day. This is the twenty-first backup, so one
    // has to go.
    const auto newest = *keep_live_backup(folder.paths(), start + seconds(19));
    EXPECT_EQ(newest.filename().string(), "20260201T000009Z-unattached");
    const auto names = backups_of(folder.paths());
    EXPECT_EQ(names.size(), 21u);
    EXPECT_FALSE(fs::exists(made[0]));
    // Made in the same second as the removed one, but after it, so it is next in line and still
    // stays.
    EXPECT_TRUE(fs::exists(made[1]));
    EXPECT_TRUE(fs::exists(folder.root() / "launcher" / "backups" / "my notes" / "x"));
}

TEST(LiveBackup, KeepsTheNewestByTheOrderTheyWereMadeWhenTheClockGoesBack) {
    LauncherFolder folder;
    write_text(folder.live() / "file0", "save");
    const auto backups = folder.root() / "launcher" / "backups";
    // Two made before the order was recorded: older than every recorded one, whatever their name.
    write_text(backups / "20300101T000000Z-A" / "file0", "before the record");
    write_text(backups / "20300101T000001Z-A" / "file0", "before the record");
    const auto start = at(2026, 6, 1, 12, 0, 0);

    std::vector<fs::path> made;
    // These 18 and the two from before the record fill the 20 places without removing one.
    for (int i = 0; i < 18; ++i) {
        made.push_back(*keep_live_backup(folder.paths(), start + seconds(i)));
    }
    EXPECT_EQ(backups_of(folder.paths()).size(), 20u);
    // The clock is set back a year: the backup made now has the smallest name of all.
    const auto set_back = start - std::chrono::hours(24 * 365);
    const auto after_set_back = *keep_live_backup(folder.paths(), set_back);
    // The new backup is the twenty-first. Going by name, it would have removed itself, as 2025
    // sorts before the rest; going by the record, the two without an entry come first, the smaller
    // name before the larger.
    EXPECT_FALSE(fs::exists(backups / "20300101T000000Z-A"));
    EXPECT_TRUE(fs::exists(backups / "20300101T000001Z-A"));

    // The next loads remove the oldest made, never the ones made since the clock went back.
    const auto next = *keep_live_backup(folder.paths(), set_back + seconds(1));
    EXPECT_FALSE(fs::exists(backups / "20300101T000001Z-A"));
    const auto third = *keep_live_backup(folder.paths(), set_back + seconds(2));
    EXPECT_TRUE(fs::exists(after_set_back));
    EXPECT_TRUE(fs::exists(next));
    EXPECT_TRUE(fs::exists(third));
    // The two without a record are used up, so the third removal takes the first recorded one,
    // made[0], and leaves made[1].
    EXPECT_FALSE(fs::exists(made[0]));
    EXPECT_TRUE(fs::exists(made[1]));
    EXPECT_EQ(backups_of(folder.paths()).size(), 20u);

    // A record naming what is not a backup standing there removes nothing else.
    fs::create_directories(folder.saves() / "A");
    write_text(backups / "order.txt",
               "../../saves/A\n20990101T000000Z-gone\n" + read_text(backups / "order.txt"));
    keep_live_backup(folder.paths(), set_back + seconds(3));
    EXPECT_TRUE(fs::exists(folder.saves() / "A"));
    // The two false lines stand at the front, where the oldest entries are. They are passed over
    // and the removal still falls on the oldest backup standing there, exactly one, so made[2]
    // stays.
    EXPECT_FALSE(fs::exists(made[1]));
    EXPECT_TRUE(fs::exists(made[2]));
    EXPECT_EQ(backups_of(folder.paths()).size(), 20u);
}

}  // namespace
}  // namespace mg::testing
