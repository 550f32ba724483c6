// Two launcher folders stand for two machines of one player, sharing slots through one remote:
// rclone's local backend (a plain folder) and a WebDAV server rclone serves on loopback.
#include "slots/cloud_share.hpp"
#include "rclone_available.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "folder_trees.hpp"
#include "https/child_process.hpp"
#include "launcher_folder.hpp"
#include "scoped_environment.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::LauncherFolder;
using testing::read_text;
using testing::TempFolder;
using testing::TreeEntry;
using testing::write_text;

// One machine: its launcher folder and its view of the shared remote.
struct Machine {
    // The members are built in the order they are declared below, whatever the order written here:
    // the folder first, since its paths go into the share, then rclone, then the share that takes
    // both. Keep share the last member.
    Machine(const std::string& remote, const std::string& name)
        : rclone("rclone", remote), share{folder.paths(), rclone, name} {}
    LauncherFolder folder;
    Rclone rclone;
    CloudShare share;

    fs::path slot(const std::string& name) const { return join_name(folder.saves(), name); }
    // Plays slot `name`: the game writes its saves into it.
    void play(const std::string& name, const std::string& save) const {
        // Replaces the file0 that fill_slot wrote and adds sub/file9. The suffix on the second
        // text keeps the two contents apart, so one play makes two new objects on the remote; the
        // counts of 2 in the tests below rest on that.
        write_text(slot(name) / "file0", save);
        write_text(slot(name) / "sub" / "file9", save + " (side)");
    }
};

// The files of a slot with their bytes, times and read-only flags; the marker names the slot
// and is left out, as are folders (the remote keeps no folder times).
std::vector<TreeEntry> slot_files_in_detail(const fs::path& slot) {
    std::vector<TreeEntry> files;
    for (auto& entry : testing::tree_in_detail(slot)) {
        // The marker has to differ when a version is pulled under another slot name, so comparing
        // it would make equal slots look different. The tests check it on its own through
        // read_marker_name.
        if (!entry.is_folder && entry.path != marker_file_name) {
            files.push_back(std::move(entry));
        }
    }
    return files;
}

// Looks at the remote as a plain folder, without rclone, so a test sees what really lies there.
// The names come in whatever order the folder gives them: compare the whole list only where one
// name at most is expected, and its size otherwise.
std::vector<std::string> manifests_in(const fs::path& remote, const std::string& slot) {
    std::vector<std::string> names;
    const auto folder = remote / "slots" / slot;
    // A slot that was never pushed has no folder here, and directory_iterator would throw on it;
    // the list stays empty instead.
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// A slot with a few files of some size, one read-only, one in a sub-folder, with old times.
void fill_slot(const Machine& machine, const std::string& name) {
    // Leaves four files with three different contents, as the two files holding "n" share one. A
    // first push of this slot therefore sends 3 objects, the number several tests expect.
    create_slot(machine.folder.paths(), name, false);
    const auto slot = machine.slot(name);
    write_text(slot / "file0", std::string(100000, 'g'));
    write_text(slot / "mossgrove.ini", "[General]\nName = \"Quill\"\n");
    write_text(slot / "sub" / "deeper" / "note.txt", "n");
    write_text(slot / "same-as-note.txt", "n");
    // Thirty hours back, so that a pull which left the time of copying on the file would show up
    // in slot_files_in_detail.
    fs::last_write_time(slot / "file0",
                        fs::last_write_time(slot / "file0") - std::chrono::hours(30));
    // Comes after the file is written, since it takes the write permission away from everyone, the
    // test included.
    fs::permissions(slot / "mossgrove.ini",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// A remote given as a plain local folder, and one through rclone's ":local:" backend.
class CloudShareOnLocalBackend : public ::testing::TestWithParam<bool> {
  protected:
    // With the parameter true and the folder /tmp/x this gives ":local:/tmp/x", with false just
    // "/tmp/x". Both name the same folder, so the tests can look into it directly either way.
    std::string remote() const {
        const auto folder = utf8_from_path(remote_folder.path());
        return GetParam() ? ":local:" + folder : folder;
    }
    // Built anew for each test and each parameter, so no test meets versions another one pushed.
    TempFolder remote_folder;
};

TEST_P(CloudShareOnLocalBackend, APushedSlotPullsIntoAnIdenticalSlotOnTheOtherMachine) {
    SKIP_WITHOUT_RCLONE();
    const Machine desktop(remote(), "DESKTOP-7");
    const Machine laptop(remote(), "LAPTOP-2");
    fill_slot(desktop, "A");
    create_slot(laptop.folder.paths(), "A", false);  // the laptop has an empty slot A

    const auto pushed = push_slot(desktop.share, "A");
    EXPECT_FALSE(pushed.unchanged);
    EXPECT_EQ(pushed.objects_sent, 3u) << "two files with one content make one object";
    EXPECT_EQ(manifests_in(remote_folder.path(), "A"),
              std::vector<std::string>{pushed.version + ".json"});
    // The second push must make no new version either: the laptop finds exactly one below.
    EXPECT_TRUE(push_slot(desktop.share, "A").unchanged) << "nothing changed, nothing is sent";

    const auto versions = remote_versions(laptop.share, "A");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].machine, "DESKTOP-7");
    // The first version of a slot has none before it to be based on.
    EXPECT_FALSE(versions[0].based_on.has_value());
    // Pulled under a name of its own, beside the laptop's empty slot A. The files must equal the
    // desktop's A, while the marker must carry the new name and not the one the version was pushed
    // under.
    pull_version(laptop.share, versions[0], "A from the desktop", false);
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A from the desktop")),
              slot_files_in_detail(desktop.slot("A")));
    EXPECT_EQ(read_marker_name(laptop.slot("A from the desktop")), "A from the desktop");
    // A finished pull leaves nothing behind in the staging folder, nor the folder itself.
    EXPECT_FALSE(fs::exists(cloud_staging_folder(laptop.folder.paths())));
}

TEST_P(CloudShareOnLocalBackend, ASlotUnchangedHereFollowsTheOtherMachinesNewerVersion) {
    SKIP_WITHOUT_RCLONE();
    const Machine desktop(remote(), "DESKTOP-7");
    const Machine laptop(remote(), "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    const auto first = remote_versions(laptop.share, "A").at(0);
    // The laptop's A now equals the first version and is known to come from it; the look below can
    // replace it only because nothing was played here since.
    pull_version(laptop.share, first, "A", false);

    desktop.play("A", "evening save");
    const auto second = push_slot(desktop.share, "A");
    // The two are file0, which play rewrote, and sub/file9, which it added. The contents of
    // mossgrove.ini and of the two "n" files are on the remote from the first push.
    EXPECT_EQ(second.objects_sent, 2u) << "only the changed saves are sent";

    const auto look = look_for_newer_versions(laptop.share);
    // The newer version takes the place of A itself, so it counts as updated and no slot is added
    // beside it.
    EXPECT_EQ(look.updated, std::vector<std::string>{"A"});
    EXPECT_TRUE(look.added.empty());
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
    EXPECT_EQ(read_marker_name(laptop.slot("A")), "A");

    const auto again = look_for_newer_versions(laptop.share);
    EXPECT_TRUE(again.updated.empty() && again.added.empty()) << "nothing new the second time";
}

TEST_P(CloudShareOnLocalBackend, BothMachinesPlayedTheSameSlotAndBothPlayThroughsSurvive) {
    SKIP_WITHOUT_RCLONE();
    const Machine desktop(remote(), "DESKTOP-7");
    const Machine laptop(remote(), "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    // From here both machines hold the same version of A, the common start that their two
    // play-throughs part from.
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false);

    desktop.play("A", "played on the desktop");
    laptop.play("A", "played on the laptop");
    push_slot(desktop.share, "A");
    // The laptop looks before its own push: its slot changed, so nothing may overwrite it.
    const auto laptop_look = look_for_newer_versions(laptop.share);
    EXPECT_TRUE(laptop_look.updated.empty());
    // The desktop's version is placed in a new slot named after the machine it came from, and the
    // laptop's own A keeps its bytes.
    EXPECT_EQ(laptop_look.added, std::vector<std::string>{"A (from DESKTOP-7)"});
    EXPECT_EQ(read_text(laptop.slot("A") / "file0"), "played on the laptop");
    EXPECT_EQ(read_text(laptop.slot("A (from DESKTOP-7)") / "file0"), "played on the desktop");
    EXPECT_EQ(read_marker_name(laptop.slot("A (from DESKTOP-7)")), "A (from DESKTOP-7)");

    push_slot(laptop.share, "A");
    // The three are the common first version, the desktop's push and the laptop's push. Neither of
    // the last two replaces the other's manifest.
    EXPECT_EQ(manifests_in(remote_folder.path(), "A").size(), 3u) << "every push a new version";
    const auto desktop_look = look_for_newer_versions(desktop.share);
    EXPECT_TRUE(desktop_look.updated.empty());
    EXPECT_EQ(desktop_look.added, std::vector<std::string>{"A (from LAPTOP-2)"});
    EXPECT_EQ(read_text(desktop.slot("A") / "file0"), "played on the desktop");
    EXPECT_EQ(read_text(desktop.slot("A (from LAPTOP-2)") / "file0"), "played on the laptop");

    // A version already kept in a slot of its own must not be offered again, or each look would
    // add one more copy of it.
    EXPECT_TRUE(look_for_newer_versions(desktop.share).added.empty());
    EXPECT_TRUE(look_for_newer_versions(laptop.share).added.empty());
}

TEST_P(CloudShareOnLocalBackend, SavesInTheLiveSaveFolderNotYetSyncedCountAsAChange) {
    SKIP_WITHOUT_RCLONE();
    const Machine desktop(remote(), "DESKTOP-7");
    const Machine laptop(remote(), "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false);
    // The laptop's game played A and was closed before its last save reached the slot.
    fs::copy(laptop.slot("A"), laptop.folder.live(), fs::copy_options::recursive);
    // Only the live save folder differs now; slot A in the slots folder is still exactly as
    // pulled. A look that compared the slot alone would take it for unchanged and replace it.
    write_text(laptop.folder.live() / "file0", "played on the laptop, not yet synced");

    desktop.play("A", "played on the desktop");
    push_slot(desktop.share, "A");
    const auto look = look_for_newer_versions(laptop.share);
    EXPECT_TRUE(look.updated.empty()) << "the slot would lose the laptop's play-through";
    // The slot is treated as if it had been played itself: the desktop's version goes beside it.
    EXPECT_EQ(look.added, std::vector<std::string>{"A (from DESKTOP-7)"});
}

// Bool() gives false and true, so each TEST_P above runs once on the plain folder path and once
// through ":local:".
INSTANTIATE_TEST_SUITE_P(PlainFolderAndLocalBackend, CloudShareOnLocalBackend, ::testing::Bool());

TEST(CloudShare, ADamagedObjectIsFoundBeforeAnySlotIsPlaced) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote_folder;
    const auto remote = utf8_from_path(remote_folder.path());
    const Machine desktop(remote, "DESKTOP-7");
    const Machine laptop(remote, "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    const auto version = remote_versions(laptop.share, "A").at(0);
    const auto& file0 = version.files.at(0);
    // What follows damages the object of this one file and relies on its size, so the test stops
    // here if the manifest lists another file first.
    ASSERT_EQ(file0.path, "file0");
    const auto object = remote_folder.path() / path_from_utf8(cloud_object_path(file0.digest));
    // Lets the overwrite below succeed even if the object was stored read-only.
    fs::permissions(object, fs::perms::owner_write, fs::perm_options::add);
    // file0 held 100000 times 'g' and its object now holds 100000 times 'x'. A check of sizes
    // would pass; only the digest can tell the two apart.
    write_text(object, std::string(file0.size, 'x'));  // same size, other bytes

    // The pull must fail as a whole: no slot A, not even one with the undamaged files, and no
    // staging folder left over.
    EXPECT_THROW(pull_version(laptop.share, version, "A", false), LauncherError);
    EXPECT_FALSE(fs::exists(laptop.slot("A")));
    EXPECT_FALSE(fs::exists(cloud_staging_folder(laptop.folder.paths())));
}

TEST(CloudShare, AHostileManifestOnTheRemoteIsLeftOut) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote_folder;
    const auto remote = utf8_from_path(remote_folder.path());
    const Machine laptop(remote, "LAPTOP-2");
    create_slot(laptop.folder.paths(), "A", false);
    // Valid JSON, but its one file path climbs two folders up from where it would be placed. Such
    // a version must not be listed at all, so that no pull can be asked to write there.
    write_text(remote_folder / "slots" / "A" / "x.json",
               R"({"format":1,"slot":"A","version":"x","machine":"M","based_on":null,"time":0,)"
               R"("files":[{"path":"../../evil","size":1,"modified":0,"read_only":false,)"
               R"("digest":"0000000000000000000000000000000000000000000000000000000000000000"}]})");
    // Breaks off before its closing brace, as a half-written manifest would, and does not parse.
    write_text(remote_folder / "slots" / "A" / "cut.json", R"({"format":1,"slot":"A")");
    // Both manifests are passed over without an exception, so an unusable one does not stop the
    // look from going through the other versions and slots.
    EXPECT_TRUE(remote_versions(laptop.share, "A").empty());
    const auto look = look_for_newer_versions(laptop.share);
    EXPECT_TRUE(look.added.empty() && look.updated.empty());
}

TEST(CloudShare, RclonesFailureNamesNoRemoteSecret) {
    SKIP_WITHOUT_RCLONE();
    LauncherFolder folder;
    create_slot(folder.paths(), "A", false);
    // Nothing is expected to answer on this loopback port, so the push fails to connect. The
    // password is part of the remote's own text, so a message that quoted the remote would show
    // it.
    const std::string remote = ":webdav,url='http://127.0.0.1:1',pass=hunter2:";
    const Rclone rclone("rclone", remote);
    const CloudShare share{folder.paths(), rclone, "DESKTOP-7"};
    try {
        push_slot(share, "A");
        FAIL() << "pushed to nowhere";
    } catch (const LauncherError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::connection);
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
        // Hiding the password must not empty the message: it still has to say that rclone failed
        // and with what status.
        EXPECT_NE(std::string(error.what()).find("failed with status"), std::string::npos)
            << error.what();
    }
    // Records are kept by remote and slot. A push that failed must leave none, as no version of A
    // reached this remote.
    EXPECT_FALSE(read_cloud_record(folder.paths(), remote, "A").has_value());
}

TEST(CloudShare, ASlotSharedOnOneRemoteIsPushedWholeToTheNextOne) {
    SKIP_WITHOUT_RCLONE();
    TempFolder first_remote;
    TempFolder second_remote;
    const Machine on_first(utf8_from_path(first_remote.path()), "DESKTOP-7");
    fill_slot(on_first, "A");
    push_slot(on_first.share, "A");
    const Rclone rclone("rclone", utf8_from_path(second_remote.path()));
    // The same launcher folder with another remote. What was recorded for the first remote must
    // not count here, so the slot is neither unchanged nor partly sent: all 3 of its objects go
    // out again.
    const CloudShare on_second{on_first.folder.paths(), rclone, "DESKTOP-7"};
    const auto pushed = push_slot(on_second, "A");
    EXPECT_FALSE(pushed.unchanged);
    EXPECT_EQ(pushed.objects_sent, 3u);
    EXPECT_EQ(manifests_in(second_remote.path(), "A").size(), 1u);
}

// The look at start fetches every slot's versions at once: here a slot that follows the other
// machine, one played on both that keeps both play-throughs, and one never shared.
TEST(CloudShare, TheLookAtStartSeesEverySlotsNewVersions) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    const Machine desktop(utf8_from_path(remote.path()), "DESKTOP-7");
    const Machine laptop(utf8_from_path(remote.path()), "LAPTOP-2");
    for (const std::string slot : {"A", "B"}) {
        fill_slot(desktop, slot);
        push_slot(desktop.share, slot);
        // Both machines start level on A and on B, so what is played afterwards alone decides what
        // the look does with each.
        pull_version(laptop.share, remote_versions(laptop.share, slot).at(0), slot, false);
    }
    // The remote has no folder for C. The look has to pass over it and still handle the other two.
    create_slot(laptop.folder.paths(), "C", false);
    desktop.play("A", "desktop evening");
    push_slot(desktop.share, "A");
    desktop.play("B", "desktop evening");
    push_slot(desktop.share, "B");
    // B has now changed on both sides since the common version, while A changed on the desktop
    // only. So A is updated in place and B gains a second slot.
    laptop.play("B", "laptop evening");

    const auto look = look_for_newer_versions(laptop.share);
    EXPECT_EQ(look.updated, std::vector<std::string>{"A"});
    EXPECT_EQ(look.added, std::vector<std::string>{"B (from DESKTOP-7)"});
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
    EXPECT_EQ(slot_files_in_detail(laptop.slot("B (from DESKTOP-7)")),
              slot_files_in_detail(desktop.slot("B")));
    EXPECT_EQ(read_text(laptop.slot("B") / "file0"), "laptop evening");
}

// An object a push was cut off in the middle of (no manifest names it) is sent again whole.
TEST(CloudShare, AnObjectACutOffPushLeftShortIsSentAgainWhole) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    const Machine desktop(utf8_from_path(remote.path()), "DESKTOP-7");
    const Machine laptop(utf8_from_path(remote.path()), "LAPTOP-2");
    fill_slot(desktop, "A");
    const std::string content = read_text(desktop.slot("A") / "file0");
    // Puts the first 4096 of the 100000 bytes under the name made from the digest of the whole
    // content. The name is right and only the size tells that the object is not complete.
    write_text(remote.path() / path_from_utf8(cloud_object_path(sha256_hex(content))),
               content.substr(0, 4096));

    const auto pushed = push_slot(desktop.share, "A");
    EXPECT_EQ(pushed.objects_sent, 3u) << "the short object counts as lacking";
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false);
    // Had the short object been kept, the pull would have failed or file0 would differ here.
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
}

// A push takes the contents of the version it last pushed as on the remote only while the remote
// still holds that version: a remote emptied since gets every content again.
TEST(CloudShare, ARemoteThatLostTheLastVersionGetsEveryContentAgain) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    const Machine desktop(utf8_from_path(remote.path()), "DESKTOP-7");
    const Machine laptop(utf8_from_path(remote.path()), "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    desktop.play("A", "evening save");
    const auto first_play = push_slot(desktop.share, "A");
    EXPECT_EQ(first_play.objects_sent, 2u) << "only the new saves, while the remote is whole";

    // Empties the remote but keeps its folder, so the address stays valid while manifests and
    // objects are gone.
    for (const auto& entry : fs::directory_iterator(remote.path())) {
        fs::remove_all(entry.path());
    }
    desktop.play("A", "played again");
    const auto pushed = push_slot(desktop.share, "A");
    // The four are the new file0, the new sub/file9, mossgrove.ini and the one content that the
    // two "n" files share. Sending just the two new ones would make a version that nobody could
    // pull.
    EXPECT_EQ(pushed.objects_sent, 4u) << "every content of the slot, the unchanged ones too";
    const auto versions = remote_versions(laptop.share, "A");
    // The earlier manifests went with the remote's contents, so the version just pushed stands
    // alone.
    ASSERT_EQ(versions.size(), 1u);
    pull_version(laptop.share, versions[0], "A", false);
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
}

// A push and a pull say how far they have come while rclone moves the bytes, up to the whole.
TEST(CloudShare, PushAndPullReportTheirProgressAsTheyGo) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    const Machine desktop(utf8_from_path(remote.path()), "DESKTOP-7");
    const Machine laptop(utf8_from_path(remote.path()), "LAPTOP-2");
    create_slot(desktop.folder.paths(), "A", false);
    // 3 MiB and one byte, 3145729 in all: "big" takes total - 1 bytes and "small" the last one.
    // Their contents differ, so both are sent and the sum of the objects is the sum of the files.
    const std::uint64_t total = 3 * 1024 * 1024 + 1;
    write_text(desktop.slot("A") / "big", std::string(total - 1, 'b'));
    write_text(desktop.slot("A") / "small", "s");
    // Slow enough for rclone to report before the end.
    testing::ScopedEnvironment environment;
    // At 2 MiB a second the 3 MiB take about a second and a half. The setting lasts until the end
    // of the test, so it slows the pull as well.
    environment.set("RCLONE_BWLIMIT", "2M");

    using Reports = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    const auto expect_progress = [&](const Reports& reports, const char* action) {
        // The ASSERT leaves only this lambda, not the test, but that is enough to keep back() from
        // being called on an empty list.
        ASSERT_FALSE(reports.empty()) << action;
        EXPECT_EQ(reports.back(), std::make_pair(total, total)) << action;
        EXPECT_TRUE(std::any_of(
            reports.begin(), reports.end(),
            [&](const auto& report) { return report.first > 0 && report.first < total; }))
            << action << " said nothing between its start and its end";
        // Pairs compare by their first number and then by the second. As the total is the same in
        // each report, sorted means that the bytes done never go back.
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end())) << action;
        for (const auto& report : reports) {
            EXPECT_EQ(report.second, total) << action;
        }
    };
    Reports pushed;
    push_slot(desktop.share, "A",
              [&](std::uint64_t done, std::uint64_t all) { pushed.emplace_back(done, all); });
    expect_progress(pushed, "the push");

    Reports pulled;
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false,
                 [&](std::uint64_t done, std::uint64_t all) { pulled.emplace_back(done, all); });
    expect_progress(pulled, "the pull");
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
}

// A transfer that reports its progress fails with rclone's words, not its log's JSON.
TEST(CloudShare, AFailedTransferSaysWhyInPlainWords) {
    SKIP_WITHOUT_RCLONE();
    TempFolder place;
    write_text(place / "a-file", "not a folder");
    // The remote is a file, so rclone can make no folder for the objects beneath it and the copy
    // fails.
    const Machine desktop(utf8_from_path(place / "a-file"), "DESKTOP-7");
    fill_slot(desktop, "A");
    try {
        // The callback does nothing, but it has to be passed: it is what turns on progress
        // reports, and with them the JSON log whose text must not reach the message.
        push_slot(desktop.share, "A", [](std::uint64_t, std::uint64_t) {});
        FAIL() << "pushed into a file";
    } catch (const LauncherError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("rclone copy failed with status"), std::string::npos) << message;
        // A brace would mean that a piece of the JSON log was passed on as it was.
        EXPECT_EQ(message.find('{'), std::string::npos) << message;
        EXPECT_EQ(message.find("no message"), std::string::npos) << message;
    }
}

TEST(CloudShare, ConflictNamesArePlainSlotNames) {
    EXPECT_EQ(conflict_slot_name("A", "DESKTOP-7", {}), "A (from DESKTOP-7)");
    // The plain conflict name is taken, so a number follows it, starting at 2.
    EXPECT_EQ(conflict_slot_name("A", "DESKTOP-7", {"A", "A (from DESKTOP-7)"}),
              "A (from DESKTOP-7) 2");
    // The slash, the colon and the backslash each become a '-', so "bad/name:\x" turns into
    // "bad-name--x" and the result can be used as one folder name.
    EXPECT_EQ(conflict_slot_name("A", "bad/name:\\x", {}), "A (from bad-name--x)");
}

// A pull replacing slot "A" stopped between its two renames: the old folder waits in the staging
// folder. Without the slot it is the only copy and goes back; with it, the new version is in place.
TEST(CloudShare, ClearingTheStagingFolderPutsBackASlotAPullWasReplacing) {
    for (const bool new_version_in_place : {false, true}) {
        SCOPED_TRACE(new_version_in_place ? "new version in place" : "slot missing");
        // The steps below work on the launcher folder alone and ask nothing of the remote, so it
        // may point nowhere and the test does not skip without rclone.
        const Machine laptop(":local:/nowhere", "LAPTOP-2");
        const auto& paths = laptop.folder.paths();
        const auto old = replaced_slot_folder(paths, "A");
        write_text(old / "file0", "the only copy");
        // Stands for a pull that had not finished. It must be thrown away in both cases and never
        // placed as slot A.
        write_text(cloud_staging_folder(paths) / "pull" / "slot" / "file0", "half placed");
        if (new_version_in_place) {
            write_text(laptop.slot("A") / "file0", "pulled");
        }

        clear_cloud_staging(paths);

        // An existing slot A wins over the old folder, which is then dropped with the rest of the
        // staging folder. Without slot A the old folder is moved back before anything is deleted.
        EXPECT_EQ(read_text(laptop.slot("A") / "file0"),
                  new_version_in_place ? "pulled" : "the only copy");
        EXPECT_FALSE(fs::exists(cloud_staging_folder(paths)));
        remove_tree(laptop.slot("A"));
    }
}

// rclone serving a folder over WebDAV on loopback, stopped on demand.
class WebDavServer {
  public:
    // Returns only once the server accepts connections. If start throws, the destructor does not
    // run, but start has by then stopped each child it made.
    explicit WebDavServer(const fs::path& folder) : folder_(folder) { start(); }
    ~WebDavServer() { stop(); }
    // Tries up to 20 random ports from 20000 to 59999 and returns at the first one the server
    // answers on. Call it only while the server is stopped: with running_ set the loop is not
    // entered and it throws.
    void start() {
        std::random_device random;
        for (int attempt = 0; attempt < 20 && !running_; ++attempt) {
            port_ = 20000 + static_cast<int>(random() % 40000);
            // Some other program answers here. Its answer would pass for that of our own server
            // below, so this port is given up.
            if (testing::detail::loopback_accepts(port_)) {
                continue;
            }
            child_ = testing::detail::spawn(
                {"rclone", "serve", "webdav", "--addr", "127.0.0.1:" + std::to_string(port_),
                 utf8_from_path(folder_)},
                {});
            // Set before the server is known to answer, so that stop() also ends a child that
            // never comes up.
            running_ = true;
            // Waits up to 200 times 50 ms, ten seconds, for the server to answer. A child that
            // exits early, for instance because the port was taken meanwhile, ends the wait at
            // once.
            for (int wait = 0; wait < 200; ++wait) {
                int code = 0;
                if (testing::detail::loopback_accepts(port_)) {
                    return;
                }
                if (testing::detail::has_exited(child_, code)) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Also clears running_, without which the outer loop would not try another port.
            stop();
        }
        throw std::runtime_error("rclone serve webdav did not start");
    }
    // May be called twice: a test can stop the server itself and the destructor then finds nothing
    // to do. The port is kept, so remote() still gives the address that was in use.
    void stop() {
        if (running_) {
            testing::detail::stop(child_);
            running_ = false;
        }
    }
    // The address holds the port, so it differs from one server to the next even when both serve
    // the same folder. Ask for it again after a new start.
    std::string remote() const {
        return ":webdav,url='http://127.0.0.1:" + std::to_string(port_) + "':";
    }

  private:
    fs::path folder_;
    testing::detail::Child child_;
    int port_ = 0;
    bool running_ = false;
};

TEST(CloudShareOverWebDav, PushPullAndBothPlayThroughsThroughAServer) {
    SKIP_WITHOUT_RCLONE();
    TempFolder served;
    WebDavServer server(served.path());
    const Machine desktop(server.remote(), "DESKTOP-7");
    const Machine laptop(server.remote(), "LAPTOP-2");
    fill_slot(desktop, "A");
    push_slot(desktop.share, "A");
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false);
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));

    desktop.play("A", "desktop");
    laptop.play("A", "laptop");
    push_slot(desktop.share, "A");
    // Both push before either looks. The two versions both come from the first one and neither
    // builds on the other, so each machine must keep the other's beside its own A, although its
    // own is pushed already.
    push_slot(laptop.share, "A");
    EXPECT_EQ(look_for_newer_versions(desktop.share).added,
              std::vector<std::string>{"A (from LAPTOP-2)"});
    EXPECT_EQ(look_for_newer_versions(laptop.share).added,
              std::vector<std::string>{"A (from DESKTOP-7)"});
    EXPECT_EQ(read_text(desktop.slot("A (from LAPTOP-2)") / "file0"), "laptop");
    EXPECT_EQ(read_text(laptop.slot("A (from DESKTOP-7)") / "file0"), "desktop");
}

TEST(CloudShareOverWebDav, APushCutOffLeavesNoVersionAndTheNextPushCompletes) {
    SKIP_WITHOUT_RCLONE();
    TempFolder served;
    auto server = std::make_unique<WebDavServer>(served.path());
    const Machine desktop(server->remote(), "DESKTOP-7");
    create_slot(desktop.folder.paths(), "A", false);
    // The fixed seed gives the same bytes in each run. The four files differ from one another, so
    // none is spared as a repeated content and 8 MiB have to be sent.
    std::mt19937 bytes(7);
    for (int i = 0; i < 4; ++i) {
        std::string content(2 * 1024 * 1024, '\0');
        for (auto& c : content) {
            c = static_cast<char>(bytes());
        }
        write_text(desktop.slot("A") / ("file" + std::to_string(i)), content);
    }

    // An exception that left the thread would end the whole test program, so it is carried over in
    // this pointer. It is read only after join(), which is why it needs no lock.
    std::exception_ptr failure;
    {
        // rclone takes its options from the environment too: slow enough to be cut off, and
        // giving up at once instead of retrying against a server that is gone.
        testing::ScopedEnvironment environment;
        // At 1 MiB a second the 8 MiB take about eight seconds, far longer than the wait below.
        // These settings end with the block, so the later push runs at full speed.
        environment.set("RCLONE_BWLIMIT", "1M");
        environment.set("RCLONE_RETRIES", "1");
        environment.set("RCLONE_LOW_LEVEL_RETRIES", "1");
        std::thread push([&] {
            try {
                push_slot(desktop.share, "A");
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // Cut it off once the first bytes of an object have arrived.
        for (int wait = 0; wait < 600 && !fs::exists(served / "objects"); ++wait) {
            // Gives up after 600 waits of 50 ms, thirty seconds, so a push that never starts
            // cannot hang the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The server has to stop before the join: joined first, the push would simply run to its
        // end.
        server->stop();
        push.join();
    }
    ASSERT_TRUE(failure) << "the push was not cut off";
    // The manifest is what makes a version, so it may arrive only after all of its objects.
    // Objects without one are harmless leftovers for the next push to use or send again.
    EXPECT_TRUE(manifests_in(served.path(), "A").empty()) << "a cut-off push made a version";
    // The stopped server still gives the address the push used, and the record is looked up under
    // that address.
    EXPECT_FALSE(read_cloud_record(desktop.folder.paths(), server->remote(), "A").has_value());

    // Serves the same folder as before, so whatever the cut-off push had delivered is still there.
    server = std::make_unique<WebDavServer>(served.path());
    // The same launcher folder, through the restarted server's address.
    const Rclone rclone("rclone", server->remote());
    // The desktop's own share points at the first server's address, so the same launcher folder
    // gets a new share with the new one.
    const CloudShare share{desktop.folder.paths(), rclone, "DESKTOP-7"};
    const auto pushed = push_slot(share, "A");
    EXPECT_EQ(manifests_in(served.path(), "A"), std::vector<std::string>{pushed.version + ".json"});

    const Machine laptop(server->remote(), "LAPTOP-2");
    pull_version(laptop.share, remote_versions(laptop.share, "A").at(0), "A", false);
    // Comparing the pulled bytes shows that no half-sent object was taken for a whole one.
    EXPECT_EQ(slot_files_in_detail(laptop.slot("A")), slot_files_in_detail(desktop.slot("A")));
}

}  // namespace
}  // namespace mg
