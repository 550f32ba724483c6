/*
 * Exercises listing, restoring and deleting backups of the live save folder, on folders made fresh
 * for each test. A backup is a folder named by a UTC stamp and a slot, and order.txt beside the
 * backups records the order they were made in, oldest first. Listing trusts that record before the
 * stamps, restoring copies a backup into a new slot, and deleting takes away both the folder and
 * its line. The restore tests share a fixture and compare whole folder trees before and after, so
 * that a stray change anywhere in them shows.
 */
#include "slots/backup_store.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "slots/backup_folder.hpp"
#include "slots/live_backup.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "support/console_capture.hpp"
#include "support/file_times.hpp"
#include "support/folder_trees.hpp"
#include "support/launcher_folder.hpp"
#include "support/symbolic_links.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Looks at the top level only; the set makes the comparison independent of the order in which the
// system lists a folder.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Takes its own copy of the tree, so the caller's snapshot stays whole. The marker holds the
// slot's name, which a restore changes on purpose, so trees are compared without it.
std::map<std::string, std::string> without_marker(std::map<std::string, std::string> entries) {
    entries.erase(marker_file_name);
    return entries;
}

// sys_days counts in UTC, so the stamps expected below do not depend on the time zone of the
// machine.
system_clock::time_point at(year_month_day date, hours hour, minutes minute) {
    return sys_days(date) + hour + minute;
}

// Keys are whole room numbers as text, while the settings hold "12.000000": the lookup has to
// bring the two together.
const RoomTable rooms = RoomTable::parse(R"({"12": "Fern Hollow", "3": "Old Mill"})");

std::string game_settings(const char* name, const char* love, const char* room) {
    return std::string("[General]\nName=\"") + name + "\"\nLove=\"" + love + "\"\nRoom=\"" + room +
           "\"\n";
}

fs::path backups(const LauncherFolder& folder) {
    return folder.paths().launcher_folder / "backups";
}

TEST(BackupStore, ListsBackupsNewestFirstWithTheirTimeSlotAndSummary) {
    LauncherFolder folder;
    const auto& paths = folder.paths();
    // Before the first backup the list is empty, not an error.
    EXPECT_TRUE(list_backups(paths, rooms).empty());

    write_new_marker(folder.live(), "Garden");
    write_text(folder.live() / "file0", "first");
    write_text(folder.live() / "mossgrove.ini", game_settings("Wren", "1.000000", "12.000000"));
    // The stamp comes from the time passed in and the rest from the marker: 10:15 on 15 December
    // with slot "Garden" gives "20261215T101500Z-Garden".
    keep_live_backup(paths, at(2026y / 12 / 15, 10h, 15min));

    // Clearing the live folder takes the marker with it, so the next backup belongs to no slot and
    // is named "unattached".
    fs::remove_all(folder.live());
    write_text(folder.live() / "file0", "no slot, no settings");
    keep_live_backup(paths, at(2026y / 12 / 15, 11h, 0min));

    // The clock was set back: the backup made last is still the newest.
    const std::string long_name(50, 'L');
    fs::remove_all(folder.live());
    fs::create_directories(folder.live());
    write_new_marker(folder.live(), long_name);
    write_text(folder.live() / "mossgrove.ini", game_settings("Ash", "20.000000", "3.000000"));
    // By name, January sorts before both December backups; only the recorded order can put this
    // one at the top of the list.
    keep_live_backup(paths, at(2026y / 1 / 2, 8h, 30min));

    const auto listed = list_backups(paths, rooms);
    ASSERT_EQ(listed.size(), 3u);
    // Compares just the 16 characters of the stamp and the dash after it; how the 50-letter slot
    // name is shortened is left open.
    EXPECT_EQ(listed[0].name.substr(0, 17), "20260102T083000Z-");
    EXPECT_EQ(listed[1].name, "20261215T110000Z-unattached");
    EXPECT_EQ(listed[2].name, "20261215T101500Z-Garden");

    EXPECT_EQ(listed[0].time, at(2026y / 1 / 2, 8h, 30min));
    EXPECT_EQ(listed[2].time, at(2026y / 12 / 15, 10h, 15min));
    // The marker gives the whole name, which the folder's name had to shorten.
    EXPECT_EQ(listed[0].slot, long_name);
    EXPECT_EQ(listed[1].slot, "");
    EXPECT_EQ(listed[2].slot, "Garden");

    // Room "3.000000" finds key "3". The level keeps four characters whatever its size:
    // "20.000000" shows as 20.0 and "1.000000" as 1.00.
    EXPECT_EQ(listed[0].summary.location.text, "Old Mill");
    EXPECT_EQ(listed[0].summary.name.text, "Name:Ash");
    EXPECT_EQ(listed[0].summary.level.text, "Lv:20.0");
    // This backup has a file0 but no mossgrove.ini, and it is the missing settings that make it
    // count as empty.
    EXPECT_EQ(listed[1].summary.name.text, "Save Empty");
    EXPECT_EQ(listed[1].summary.name.colour, "red");
    EXPECT_EQ(listed[1].summary.location.text, "");
    EXPECT_EQ(listed[2].summary.location.text, "Fern Hollow");
    EXPECT_EQ(listed[2].summary.route.text, "Pacifist");
    EXPECT_EQ(listed[2].summary.name.text, "Name:Wren");
    EXPECT_EQ(listed[2].summary.level.text, "Lv:1.00");
}

// Without a usable marker the slot is read from the folder's name: the stamp is cut off, a closing
// "-2" is dropped and "unattached" means no slot. A marker with its [Info] section wins over the
// name, so the second "Pond" row gives "Lake". Settings that exist but lack Love and Room, or are
// no ini text, leave the shown name blank instead of "Save Empty".
TEST(BackupStore, ABackupThatCannotTellItsSlotOrSaveStillShows) {
    LauncherFolder folder;
    const auto dir = backups(folder);
    const struct {
        const char* name;
        const char* marker;    // nullptr: none
        const char* settings;  // nullptr: none
        const char* slot;
        const char* shown_name;
    } cases[] = {
        {"20261215T101500Z-Garden", nullptr, nullptr, "Garden", "Save Empty"},
        {"20261215T101501Z-Garden-2", nullptr, nullptr, "Garden", "Save Empty"},
        {"20261215T101502Z-unattached", nullptr, nullptr, "", "Save Empty"},
        {"20261215T101503Z-Pond", "name = no section\n", nullptr, "Pond", "Save Empty"},
        {"20261215T101504Z-Pond", "[Info]\nname = Lake\n", nullptr, "Lake", "Save Empty"},
        {"20261215T101505Z-Reed", nullptr, "[General]\nName=\"Reed\"\n", "Reed", ""},
        {"20261215T101506Z-Sedge", nullptr, "not ini at all", "Sedge", ""},
    };
    for (const auto& row : cases) {
        // The folder is made even when the row writes no file into it, since an empty backup must
        // be listed too.
        fs::create_directories(dir / row.name);
        if (row.marker != nullptr) {
            write_text(dir / row.name / marker_file_name, row.marker);
        }
        if (row.settings != nullptr) {
            write_text(dir / row.name / "mossgrove.ini", row.settings);
        }
    }
    // Not backups: kept by the player, or left by a copy cut short.
    fs::create_directories(dir / "photos");
    fs::create_directories(dir / ".mg.partial-1-1");
    // The name has a valid stamp, but a backup has to be a folder.
    write_text(dir / "20261215T101507Z-file", "a file");

    const auto listed = list_backups(folder.paths(), rooms);
    ASSERT_EQ(listed.size(), std::size(cases));
    // None is in the record: ordered by name, the newest first.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows rise by stamp and the list falls, so they are matched from opposite ends: for i
        // = 0 the row is 7 - 1 - 0 = 6, "20261215T101506Z-Sedge".
        const auto& row = cases[std::size(cases) - 1 - i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(listed[i].name, row.name);
        EXPECT_EQ(listed[i].slot, row.slot);
        EXPECT_EQ(listed[i].summary.name.text, row.shown_name);
        EXPECT_TRUE(listed[i].time.has_value());
    }
}

TEST(BackupStore, ARecordLargerThanAnyRealOneIsRebuiltFromTheBackupsNames) {
    const std::string earlier_name = "20261215T100000Z-A";
    const std::string later_name = "20261215T110000Z-B";
    // The clock was set back between the two: the record says B came first.
    const std::string record_lines = later_name + "\n" + earlier_name + "\n";
    // Lines naming backups that are gone, as a damaged record might hold.
    const auto padded_to = [&](std::size_t size) {
        // Adds whole lines of 22 bytes after the real ones, so the text may pass the wanted size
        // by up to 21 bytes but never ends in a cut line.
        std::string text = record_lines;
        while (text.size() < size) {
            text += "20990101T000000Z-gone\n";
        }
        return text;
    };
    struct Case {
        std::string what;
        std::string record;
        // The reverse of the order in force: the record B, A puts A on top, while a rebuild by
        // name gives A, B and puts B on top. The two results differ, which tells whether the
        // record was used.
        std::vector<std::string> newest_first;
        bool rebuilt;
    };
    const std::vector<Case> cases = {
        {"a real record", record_lines, {earlier_name, later_name}, false},
        {"a long record, larger than any real one yet", padded_to(16 * 1024),
         {earlier_name, later_name}, false},
        {"a record of 2 MB", padded_to(2 * 1024 * 1024), {later_name, earlier_name}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherFolder folder;
        for (const std::string& name : {earlier_name, later_name}) {
            write_text(backups(folder) / name / "file0", name);
        }
        const auto record = backups(folder) / "order.txt";
        write_text(record, c.record);
        // Must be in place before list_backups runs, or the message about the rebuild would be
        // missed.
        ConsoleCapture console;

        const auto listed = list_backups(folder.paths(), rooms);

        std::vector<std::string> names;
        for (const BackupEntry& entry : listed) {
            names.push_back(entry.name);
        }
        EXPECT_EQ(names, c.newest_first);
        // Compared whole, shown short: a record of megabytes makes no readable failure.
        const std::string after = read_text(record);
        if (c.rebuilt) {
            EXPECT_TRUE(after == earlier_name + "\n" + later_name + "\n") << after.substr(0, 100);
            EXPECT_EQ(console.lines(),
                      std::vector<std::string>{
                          "the backups' order record was larger than any real one: rebuilt "
                          "from the backups' names"});
        } else {
            // Lines for backups that are gone do not count as damage here: listing skips them and
            // leaves the record byte for byte as it was.
            EXPECT_TRUE(after == c.record) << after.substr(0, 100);
            EXPECT_TRUE(console.lines().empty());
        }
    }
}

// Each part of the stamp is checked against the calendar and the clock, not rolled over: month 13,
// 30 February, 24:15 and 10:60 give no time, whereas 29 February passes in the leap year 2024. A
// letter among the digits or a missing time of day fails as well.
TEST(BackupStore, AStampThatNamesNoRealTimeGivesNoTime) {
    const struct {
        const char* name;
        bool has_time;
    } cases[] = {{"20261215T101500Z-A", true},  {"20261315T101500Z-A", false},
                 {"20260230T101500Z-A", false}, {"20261215T241500Z-A", false},
                 {"20261215T106000Z-A", false}, {"20240229T235959Z-A", true},
                 {"2026121XT101500Z-A", false}, {"20261215", false}};
    for (const auto& row : cases) {
        EXPECT_EQ(backup_time(row.name).has_value(), row.has_time) << row.name;
    }
    EXPECT_EQ(backup_time("20240229T235959Z-A"), sys_days(2024y / 2 / 29) + 23h + 59min + 59s);
    // The way back pads each part to two digits, so 7 seconds become "07"; without that, names
    // would not sort by time.
    EXPECT_EQ(utc_stamp(sys_days(2026y / 12 / 15) + 10h + 15min + 7s), "20261215T101507Z");
}

// Starts each test with one backup and an existing slot "A". The backup, the live folder and the
// slot each hold a different text in file0, so a restore that reads from or writes to the wrong
// place is noticed.
class BackupRestore : public ::testing::Test {
  protected:
    void SetUp() override {
        write_new_marker(folder.live(), "A");
        write_text(folder.live() / "file0", "unsynced play");
        write_text(folder.live() / "deep" / "file9", "nine");
        // Set after the write, which would itself renew the time, and before the backup is taken,
        // so that the backup can carry it.
        set_modification_time(folder.live() / "file0", old_time);
        // Keeps just the folder's name, the form in which restore_backup and delete_backup are
        // given a backup.
        backup =
            keep_live_backup(folder.paths(), at(2026y / 12 / 15, 10h, 15min))->filename().string();
        // What the game holds now differs from the backup.
        write_text(folder.live() / "file0", "later play");
        create_slot(folder.paths(), "A", false);
        write_text(folder.saves() / "A" / "file0", "the slot's own");
    }

    LauncherFolder folder;
    std::string backup;
    // Two days back, so a copy stamped with the present time cannot pass for the original. Whole
    // microseconds keep the equality check from hanging on finer digits.
    const fs::file_time_type old_time =
        whole_microseconds(fs::file_time_type::clock::now() - std::chrono::hours(48));
};

TEST_F(BackupRestore, MakesANewSlotWithTheBackupsFilesAndAMarkerNamingIt) {
    // Both sources are recorded before the restore, which may read the backup but must change
    // neither it nor the live folder.
    const auto live_before = tree_contents(folder.live());
    const auto backup_before = tree_contents(backups(folder) / backup);

    restore_backup(folder.paths(), backup, "Again");

    const auto slot = folder.saves() / "Again";
    EXPECT_EQ(without_marker(tree_contents(slot)), without_marker(backup_before));
    EXPECT_EQ(read_marker_name(slot), "Again");
    EXPECT_EQ(modification_time(slot / "file0"), old_time);
    EXPECT_EQ(tree_contents(folder.live()), live_before);
    EXPECT_EQ(tree_contents(backups(folder) / backup), backup_before);
    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "the slot's own");
    // The fixture's "A" and the restored "Again".
    EXPECT_EQ(list_slots(folder.paths()).size(), 2u);
    // Nothing staged is left behind among the backups.
    EXPECT_EQ(names_in(backups(folder)), (std::set<std::string>{backup, "order.txt"}));
}

TEST_F(BackupRestore, RefusesWhatNewSaveRefusesWithTheSameWordsAndChangesNothing) {
    write_text(folder.saves() / "file-not-folder", "x");
    // "A" is taken by a slot and "file-not-folder" by a plain file; the others are refused for
    // their form. The name with a NUL inside needs its length of 3 given, because a plain literal
    // would end at the NUL.
    const std::vector<std::string> refused = {
        "A",  "file-not-folder",      "",   ".",     "..",  "../A", "A/B", "A\\B", "C:", "A ",
        "A.", std::string("A\0B", 3), " A", "C\n#x", "A\rB"};
    const auto saves_before = tree_contents(folder.saves());
    const auto backups_before = tree_contents(backups(folder));
    const auto live_before = tree_contents(folder.live());
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        std::string new_save_refusal;
        try {
            create_slot(folder.paths(), name, false);
        } catch (const LauncherError& refusal) {
            new_save_refusal = refusal.what();
        }
        // The refusal of create_slot is the yardstick for restore_backup. If it accepted the name
        // there would be no words to compare, so the test stops here.
        ASSERT_FALSE(new_save_refusal.empty());
        try {
            restore_backup(folder.paths(), backup, name);
            ADD_FAILURE() << "restored";
        } catch (const LauncherError& refusal) {
            EXPECT_EQ(refusal.what(), new_save_refusal);
        }
        // Compared after each name, not once at the end, so that a change is pinned to the name
        // that caused it.
        EXPECT_EQ(tree_contents(folder.saves()), saves_before);
        EXPECT_EQ(tree_contents(backups(folder)), backups_before);
        EXPECT_EQ(tree_contents(folder.live()), live_before);
    }
}

// A well-formed name with no folder behind it, a path leading out of the backups, a slot's name
// and an empty name, which would otherwise stand for the backups folder itself.
TEST_F(BackupRestore, RefusesABackupThatIsNotThere) {
    const auto saves_before = tree_contents(folder.saves());
    for (const std::string& name : {std::string("20261215T000000Z-Gone"), std::string("../saves/A"),
                                    std::string("A"), std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(restore_backup(folder.paths(), name, "New"), LauncherError);
    }
    EXPECT_EQ(tree_contents(folder.saves()), saves_before);
}

TEST_F(BackupRestore, ACopyThatFailsLeavesNoSlotAndNothingStaged) {
    const auto dir = backups(folder) / backup;
    // Windows lets a program create symbolic links only with a privilege or in developer mode, so
    // the test is skipped where that is lacking.
    if (const auto why = symbolic_links_unavailable(dir); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // A link to nothing can be listed but not followed, which makes the copy fail after the
    // restore has begun.
    fs::create_symlink(dir / "missing", dir / "broken");
    const auto backups_before = tree_contents(backups(folder));
    EXPECT_THROW(restore_backup(folder.paths(), backup, "Half"), CopyTreeError);
    EXPECT_FALSE(fs::exists(folder.saves() / "Half"));
    // A staged copy left over would show up as a third name.
    EXPECT_EQ(names_in(backups(folder)), (std::set<std::string>{backup, "order.txt"}));
}

TEST_F(BackupRestore, DeleteRemovesTheBackupAndItsLineInTheRecord) {
    fs::remove_all(folder.live());
    write_text(folder.live() / "file0", "second");
    const auto second =
        keep_live_backup(folder.paths(), at(2026y / 12 / 15, 12h, 0min))->filename().string();
    const auto record = backups(folder) / "order.txt";
    // Stops the test unless both lines are there, oldest first; otherwise the check after the
    // deletion would prove nothing about which line went.
    ASSERT_EQ(read_text(record), backup + "\n" + second + "\n");

    delete_backup(folder.paths(), backup);
    EXPECT_FALSE(fs::exists(backups(folder) / backup));
    EXPECT_EQ(read_text(record), second + "\n");
    const auto listed = list_backups(folder.paths(), rooms);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, second);

    // Already gone: only the record is put right.
    delete_backup(folder.paths(), backup);
    EXPECT_TRUE(fs::exists(backups(folder) / second));

    // Never a folder outside the backups.
    EXPECT_THROW(delete_backup(folder.paths(), "../saves"), LauncherError);
    // Begins with a proper stamp, so a check of the first characters alone would let it through;
    // the separators and ".." after it have to be caught as well.
    EXPECT_THROW(delete_backup(folder.paths(), "20261215T000000Z-/../../saves"), LauncherError);
    EXPECT_TRUE(fs::exists(folder.saves() / "A" / "file0"));
    EXPECT_TRUE(fs::exists(folder.live() / "file0"));
}

}  // namespace
}  // namespace mg::testing
