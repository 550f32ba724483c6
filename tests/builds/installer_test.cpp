/*
 * Installs builds from a local HTTPS host into temporary launcher folders and checks what is left
 * on disk, what the window was told and what was printed. Most tests add a route for a tag's
 * archive, call install_build on the test's own thread and compare the folder tree afterwards. The
 * worker tests go through InstallWorkers instead, where a failure can only be seen in the error
 * output. Routes have to be added before the install starts, and the host is shared by the suite,
 * so each test begins from a reset one. Unless a test also serves a release, the release API
 * answers 404 and a completed download is reported as unchecked.
 */
#include "builds/installer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "app/install_workers.hpp"
#include "build_test_support.hpp"
#include "builds/build_staging.hpp"
#include "builds/version_store.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "core/sha256.hpp"
#include "error_kind_printing.hpp"
#include "https_test_server.hpp"
#include "release_host_fixture.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "support/system.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::full_progress;
using testing::unchecked_progress;
using testing::HttpsTestServer;
using testing::LauncherFolder;
using testing::make_zip;
using testing::read_text;
using testing::RecordingView;
using testing::Route;
using testing::tree_listing;
using testing::write_text;
using testing::ZipEntry;

// The routes and the addresses in settings_ are both built from this one path, so the installer's
// requests meet the routes the tests add.
const std::string repository_path = "/larkspur42/" + std::string(34, '-');

// Repeatable filler: the same seed gives the same bytes, so a test can compare an installed file
// with a fresh noise(150000, 1) instead of keeping a copy. Unsigned arithmetic wraps by
// definition, and the byte is taken from the high bits because the low bits of such a generator
// repeat after short periods.
std::string noise(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A build archive of exactly 200000 bytes: pieces of 81920 bytes bring it to 40.96 %, 81.92 %
// and 100 %.
std::string build_archive(const std::string& folder, unsigned seed = 1) {
    // Mode 0100755 is a regular file with rwxr-xr-x, which the first install test looks for on
    // Linux. The text of rooms.dat names the folder, so a test can tell which tag's archive it
    // received.
    return make_zip(
        {
            {.name = folder + "/", .folder = true},
            {.name = folder + "/MOSSGROVE.exe",
             .content = noise(150000, seed),
             .unix_mode = 0100755},
            {.name = folder + "/data/rooms.dat", .content = "rooms " + folder},
        },
        200000);
}

// Each test gets its own launcher folder, view and refresh counter around the suite's shared
// server. install() runs on the test's thread, so exceptions reach the test directly; installs_ is
// for the tests that need workers.
class Installer : public testing::ReleaseHostTest {
  protected:
    Installer() : ReleaseHostTest(repository_path) {}

    // Serves `bytes` as the archive of the tag written `encoded_tag` in the address.
    void serve_archive(const std::string& encoded_tag, const std::string& bytes, Route route = {}) {
        // Path and body are overwritten whatever the caller set, so the route argument only
        // carries behaviour such as a status or a cut. The tag must already be percent-encoded
        // here, while install() takes it as written.
        route.path = repository_path + "/releases/download/" + encoded_tag + "/file.zip";
        route.body = bytes;
        server().add_route(route);
    }

    // refreshes_ keeps counting from one call to the next. Tests that loop over several cases
    // therefore call install_build themselves with a local view and counter.
    void install(const std::string& name, const std::string& tag,
                 const SlowDownloadLimit& slow_limit = {}) {
        install_build(
            folder_.paths(), settings_, name, tag, view_, [this] { ++refreshes_; }, slow_limit,
            fast_retries_);
    }

    fs::path launcher_dir() const { return folder_.paths().launcher_folder; }
    fs::path versions() const { return folder_.versions(); }

    // Everything in the temporary folder outside `versions`.
    std::set<std::string> outside_versions() const {
        std::set<std::string> entries;
        // Entries are paths relative to the root with forward slashes. rfind at position 0 can
        // only match at the start, which makes it a prefix test; the folder "launcher/versions"
        // itself has no trailing slash and stays in the result.
        for (const std::string& entry : tree_listing(folder_.root())) {
            if (entry.rfind("launcher/versions/", 0) != 0) {
                entries.insert(entry);
            }
        }
        return entries;
    }

    LauncherFolder folder_;
    RecordingView view_;
    // Last, so that its workers end before the folder and the settings they use.
    InstallWorkers installs_;
    std::atomic<int> refreshes_{0};
};

// Looks for the mark anywhere in the path, so a folder with such a name counts as well as a file.
// It is asked after successful, failed and stopped installs alike, because no partial download may
// outlive its install.
bool has_partial_files(const fs::path& root) {
    const auto entries = tree_listing(root);
    return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.find(".partial-") != std::string::npos;
    });
}

// The download address only redirects to a second path that holds the bytes, so the install
// succeeds only if the redirect is followed. The API lists the digest of those same bytes, which
// is why the view shows full_progress, without an "unchecked" entry.
TEST_F(Installer, InstallsATagServedThroughARedirectUnderTheChosenName) {
    const std::string archive = build_archive("v1.08");
    server().add_route({.path = repository_path + "/releases/download/v1.08/file.zip",
                        .redirect = server().url("/objects/release-asset")});
    server().add_route({.path = "/objects/release-asset", .body = archive});
    server().add_route({.path = "/api/repos" + repository_path + "/releases/tags/v1.08",
                        .body = testing::release_json(
                            {{.name = "file.zip", .digest = "sha256:" + sha256_hex(archive)}})});
    // Has to be alive before the install begins, or the first lines would be missed.
    ConsoleCapture console;

    install("Name of new version", "v1.08");

    EXPECT_EQ(view_.calls(), full_progress);
    EXPECT_EQ(refreshes_, 1);
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Server disponible et fichier trouvé",
                                                         "le fichier fais: 200000 octes",
                                                         "fichier télécharger", "Fini"}));
    const fs::path build = versions() / "Name of new version";
    EXPECT_EQ(read_text(build / "MOSSGROVE.exe"), noise(150000, 1));
    EXPECT_EQ(read_text(build / "data" / "rooms.dat"), "rooms v1.08");
    // Linux: the permission bits the archive stored. Windows keeps none; its C runtime reports a
    // writable ".exe" as readable, writable and runnable by everyone.
    EXPECT_EQ(fs::status(build / "MOSSGROVE.exe").permissions() & fs::perms::all,
              testing::on_windows()
                  ? fs::perms::all
                  : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    // The archive's own top folder is called v1.08, yet the build may appear under the chosen name
    // only.
    EXPECT_FALSE(fs::exists(versions() / "v1.08"));
    // The download stays behind after a successful install, byte for byte as served.
    EXPECT_EQ(read_text(launcher_dir() / "temp.zip"), archive);
    EXPECT_FALSE(has_partial_files(folder_.root()));
}

// The two archives are made from different seeds, so a stale temp.zip or a build filled from the
// wrong archive would show up in the comparisons.
TEST_F(Installer, TempZipIsLeftAndTheNextInstallOverwritesIt) {
    const std::string first = build_archive("v1.06", 1);
    const std::string second = build_archive("v1.00", 2);
    serve_archive("v1.06", first);
    serve_archive("v1.00", second);

    install("first", "v1.06");
    EXPECT_EQ(read_text(launcher_dir() / "temp.zip"), first);
    install("second", "v1.00");

    EXPECT_EQ(read_text(launcher_dir() / "temp.zip"), second);
    EXPECT_EQ(read_text(versions() / "first" / "MOSSGROVE.exe"), noise(150000, 1));
    EXPECT_EQ(read_text(versions() / "second" / "MOSSGROVE.exe"), noise(150000, 2));
}

TEST_F(Installer, LeavesABuildFolderNamedLikeTheTagAsItIs) {
    write_text(versions() / "v1.08" / "MOSSGROVE.exe", "old game");
    write_text(versions() / "v1.08" / "mod.txt", "the player's own file");
    serve_archive("v1.08", build_archive("v1.08"));

    install("modded", "v1.08");

    EXPECT_EQ(read_text(versions() / "modded" / "MOSSGROVE.exe"), noise(150000, 1));
    EXPECT_FALSE(fs::exists(versions() / "modded" / "mod.txt"));
    EXPECT_EQ(read_text(versions() / "v1.08" / "MOSSGROVE.exe"), "old game");
    EXPECT_EQ(read_text(versions() / "v1.08" / "mod.txt"), "the player's own file");
    EXPECT_EQ(refreshes_, 1);
}

// Only what lies below the archive's v1.08 folder is installed. The other three members do not
// make the install fail; they are left out, and the exact listing shows that neither extra.txt nor
// readme.txt turned up under any build.
TEST_F(Installer, MembersBesideTheTagsFolderNeverReachOtherBuilds) {
    write_text(versions() / "other" / "MOSSGROVE.exe", "another build");
    serve_archive("v1.08", make_zip({
                               {.name = "v1.08/MOSSGROVE.exe", .content = "game"},
                               {.name = "other/MOSSGROVE.exe", .content = "rewritten"},
                               {.name = "../other/extra.txt", .content = "slipped in"},
                               {.name = "readme.txt", .content = "beside the builds"},
                           }));

    install("new", "v1.08");

    EXPECT_EQ(tree_listing(versions()),
              (std::set<std::string>{"other", "other/MOSSGROVE.exe", "new", "new/MOSSGROVE.exe"}));
    EXPECT_EQ(read_text(versions() / "other" / "MOSSGROVE.exe"), "another build");
    EXPECT_EQ(read_text(versions() / "new" / "MOSSGROVE.exe"), "game");
}

// An archive that fails part-way leaves no half build under any name.
TEST_F(Installer, AnArchiveFailingPartWayLeavesNothingInTheBuildsFolder) {
    std::string archive = make_zip({{.name = "v1.08/MOSSGROVE.exe", .content = "game"},
                                    {.name = "v1.08/data.bin", .content = noise(100000, 3)}});
    // A flipped byte near the end breaks the second member's checksum, after the first is out.
    archive[archive.size() - 2000] ^= 0x55;
    serve_archive("v1.08", archive);
    // A build that was there before, to show that cleaning up after the failure removes nothing
    // else.
    write_text(versions() / "mine" / "MOSSGROVE.exe", "my build");

    // Installing under the tag's own name is the delicate case: a half-unpacked v1.08 folder would
    // look just like the finished build.
    EXPECT_THROW(install("v1.08", "v1.08"), LauncherError);

    EXPECT_EQ(tree_listing(versions()), (std::set<std::string>{"mine", "mine/MOSSGROVE.exe"}));
    EXPECT_EQ(refreshes_, 0);
}

TEST_F(Installer, AStagingFolderLeftByAKilledInstallIsRemovedAndNeverListed) {
    // The leftover sits inside the builds folder itself, so only its name prefix tells it from a
    // real build. list_versions has to hide it, and the next install has to delete it.
    const fs::path leftover = versions() / (std::string(staging_folder_prefix) + "4242-0");
    write_text(leftover / "v1.08" / "MOSSGROVE.exe", "half a build");
    // The folder exists on disk at this point, but the list of builds is still empty.
    EXPECT_EQ(list_versions(folder_.paths()), std::vector<std::string>{});
    serve_archive("v1.08", build_archive("v1.08"));

    install("new", "v1.08");

    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(list_versions(folder_.paths()), std::vector<std::string>{"new"});
}

// Chosen name and archive folder coincide here, so the build must not be taken for one that is
// already there. No release is served, hence the unchecked entry in the view's calls.
TEST_F(Installer, InstallsUnderTheTagsOwnName) {
    serve_archive("v1.08", build_archive("v1.08"));

    install("v1.08", "v1.08");

    EXPECT_EQ(read_text(versions() / "v1.08" / "MOSSGROVE.exe"), noise(150000, 1));
    EXPECT_EQ(view_.calls(), unchecked_progress);
    EXPECT_EQ(refreshes_, 1);
}

// The address holds the tag as percent-encoded UTF-8: blank is %20, "#" is %23, "+" is %2B and
// each "é" is %C3%A9. A bare "#" would start a fragment and cut the address short. The folder
// inside the archive keeps the tag as written.
TEST_F(Installer, FetchesATagWithBlanksAndMarksFromItsEncodedAddress) {
    const std::string tag = "DEMO 2013#1+été";
    serve_archive("DEMO%202013%231%2B%C3%A9t%C3%A9", build_archive(tag));

    install("demo", tag);

    EXPECT_EQ(read_text(versions() / "demo" / "data" / "rooms.dat"), "rooms " + tag);
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(Installer, StatusOtherThan200SaysServeurDownClosesTheWindowAndInstallsNothing) {
    for (const int status : {404, 500, 403}) {
        if (status != 404) {  // 404: no route at all
            serve_archive("v1.08", "server trouble", {.status = status});
        }
        // Compared again after the install: if the two are equal, not even temp.zip was written.
        const auto before = outside_versions();
        RecordingView view;
        int refreshes = 0;
        ConsoleCapture console;

        install_build(
            folder_.paths(), settings_, "new", "v1.08", view, [&] { ++refreshes; }, {},
            fast_retries_);

        // A bad status is not an exception. install_build returns normally after this one line and
        // after closing the window, unlike the failures in the next test, which throw and leave it
        // open.
        EXPECT_EQ(console.lines(), std::vector<std::string>{"serveur down"}) << status;
        EXPECT_EQ(view.calls(), (std::vector<std::string>{"open", "close"})) << status;
        EXPECT_EQ(refreshes, 0);
        EXPECT_TRUE(fs::is_empty(versions())) << status;
        EXPECT_EQ(outside_versions(), before) << status;
        // Drops this status's route, so that the next pass serves only its own.
        server().reset();
    }
}

// Failures before the build is unpacked: the window stays at its last progress, nothing is
// installed, and nothing outside `versions` changes but "temp.zip" once downloaded whole.
TEST_F(Installer, FailuresBeforeUnpackingKeepTheWindowOpenAndInstallNothing) {
    const std::string archive = build_archive("v1.08");
    // Mode 0120777 marks a symbolic link, whose content is its target. If the link were created,
    // the third member could be written through it and land outside the build, which is why each
    // case below puts down a save to compare.
    const std::string with_link =
        make_zip({{.name = "v1.08/MOSSGROVE.exe", .content = "game"},
                  {.name = "v1.08/saves", .content = "../../saves", .unix_mode = 0120777},
                  {.name = "v1.08/saves/slot/file0", .content = "through the link"}});
    // The release API knows no release of the tag: an archive downloaded whole goes unchecked.
    const std::string unchecked = unchecked_progress[4];
    struct Case {
        std::string what;
        std::string body;
        Route route;
        std::vector<std::string> calls;
        // True where the download itself completed. temp.zip then stays although the install fails
        // later, while unpacking.
        bool temp_zip_left;
    };
    // The calls show how far each case came. A cut at 100000 bytes lets one piece of 81920
    // through, so 41 is shown and the next step, at 163840, is not. An empty archive has no piece
    // and so no progress, and the small one with the link goes to 100 in a single piece. None of
    // them ends with "close".
    const std::vector<Case> cases = {
        {"no content-length", archive, {.no_content_length = true}, {"open"}, false},
        {"cut off",
         archive,
         {.cut_off_after = 100000},
         {"open", "progress 41 Chargement 41.0%"},
         false},
        {"broken archive",
         std::string(200000, 'z'),
         {},
         std::vector<std::string>(unchecked_progress.begin(), unchecked_progress.end() - 1),
         true},
        {"empty archive", "", {}, {"open", unchecked}, true},
        {"symbolic link in the archive",
         with_link,
         {},
         {"open", "progress 100 Chargement 100.0%", unchecked},
         true},
    };
    for (const Case& c : cases) {
        // A folder per case, so that a temp.zip left by one cannot pass for the next one's.
        LauncherFolder folder;
        write_text(folder.saves() / "slot" / "file0", "precious save");
        serve_archive("v1.08", c.body, c.route);
        // Taken after the save is written, so the tree afterwards may differ from it by temp.zip
        // at most.
        const auto before = tree_listing(folder.root());
        RecordingView view;
        int refreshes = 0;
        ConsoleCapture console;

        EXPECT_THROW(install_build(
                         folder.paths(), settings_, "new", "v1.08", view, [&] { ++refreshes; }, {},
                         fast_retries_),
                     LauncherError)
            << c.what;

        EXPECT_EQ(view.calls(), c.calls) << c.what;
        EXPECT_EQ(refreshes, 0) << c.what;
        EXPECT_TRUE(fs::is_empty(folder.versions())) << c.what;
        auto expected = before;
        if (c.temp_zip_left) {
            expected.insert("launcher/temp.zip");
            EXPECT_EQ(read_text(folder.paths().launcher_folder / "temp.zip"), c.body);
        }
        EXPECT_EQ(tree_listing(folder.root()), expected) << c.what;
        EXPECT_EQ(read_text(folder.saves() / "slot" / "file0"), "precious save");
    }
}

// The size line says "inconnu", so the install got past the status check and began the transfer.
// It ends with an exception and without a temp.zip, since a download of unknown size is never
// accepted as complete.
TEST_F(Installer, NoContentLengthFailsRightAfterTheFirstPieceIsWritten) {
    serve_archive("v1.08", build_archive("v1.08"), {.no_content_length = true});
    ConsoleCapture console;

    EXPECT_THROW(install("new", "v1.08"), LauncherError);

    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Server disponible et fichier trouvé",
                                                         "le fichier fais: inconnu octes"}));
    EXPECT_FALSE(fs::exists(launcher_dir() / "temp.zip"));
}

TEST_F(Installer, ATransferWithoutProgressIsGivenUp) {
    // The host sends 100000 bytes and then falls silent. The limit of 2 seconds below replaces the
    // default of a minute, so that the test ends soon.
    serve_archive("v1.08", build_archive("v1.08"), {.stall_after = 100000});

    try {
        install("new", "v1.08", {.seconds = 2});
        // Reached only if install() returns normally. An exception other than HttpError is not
        // caught here and fails the test as well.
        FAIL() << "a stalled transfer did not fail";
    } catch (const HttpError& failure) {
        EXPECT_EQ(failure.kind(), ErrorKind::timeout) << failure.what();
    }
    EXPECT_EQ(view_.calls(), (std::vector<std::string>{"open", "progress 41 Chargement 41.0%"}));
    EXPECT_TRUE(fs::is_empty(versions()));
    EXPECT_FALSE(has_partial_files(folder_.root()));
}

// A host that keeps sending a trickle would otherwise hold the install for ever.
TEST_F(Installer, ATransferSlowerThanTheLowSpeedIsGivenUpWithAClearLine) {
    // 2 bytes a second for 100 s, then the host hangs up; each resumed try trickles on.
    serve_archive("v1.08", build_archive("v1.08"), {.cut_off_after = 100200, .drip_after = 100000});

    try {
        // The host never falls silent, so a timeout that waits for silence alone would not end
        // this transfer. Its 2 bytes a second are far below the 1024 asked for, and after 2
        // seconds of that the download is given up.
        install("new", "v1.08", {.bytes_per_second = 1024, .seconds = 2});
        FAIL() << "a dripping transfer did not fail";
    } catch (const HttpError& failure) {
        EXPECT_EQ(failure.kind(), ErrorKind::timeout) << failure.what();
        EXPECT_EQ(std::string(failure.what()),
                  "the download ran slower than 1024 bytes a second for 2 seconds; download "
                  "abandoned");
    }
    // 41 belongs to the first 81920 bytes. The trickle starts at 100000, so the second step at
    // 163840 bytes is never reached.
    EXPECT_EQ(view_.calls(), (std::vector<std::string>{"open", "progress 41 Chargement 41.0%"}));
    EXPECT_TRUE(fs::is_empty(versions()));
    EXPECT_FALSE(has_partial_files(folder_.root()));
}

TEST_F(Installer, ANameAlreadyTakenIsRefusedAndLeavesNothingBehind) {
    // The second name is also the tag, so the build already there is named like the folder inside
    // the archive. Neither may be overwritten or merged.
    for (const std::string name : {"mine", "v1.08"}) {
        LauncherFolder folder;
        write_text(folder.versions() / name / "MOSSGROVE.exe", "my build");
        serve_archive("v1.08", build_archive("v1.08"));
        RecordingView view;
        int refreshes = 0;

        EXPECT_THROW(install_build(
                         folder.paths(), settings_, name, "v1.08", view, [&] { ++refreshes; }, {},
                         fast_retries_),
                     LauncherError)
            << name;

        EXPECT_EQ(tree_listing(folder.versions()),
                  (std::set<std::string>{name, name + "/MOSSGROVE.exe"}));
        EXPECT_EQ(read_text(folder.versions() / name / "MOSSGROVE.exe"), "my build");
        // The clash is reported late: the view has gone through the whole download and its "close"
        // before the exception comes out.
        EXPECT_EQ(view.calls(), unchecked_progress);
        EXPECT_EQ(refreshes, 0);
    }
}

TEST_F(Installer, AnArchiveWithoutTheTagsFolderFailsAndLeavesNothing) {
    // The archive is sound, but its top folder is v1.07 while v1.08 is asked for. It is refused by
    // name instead of installing whatever folder it holds.
    serve_archive("v1.08", build_archive("v1.07"));

    try {
        install("new", "v1.08");
        FAIL() << "an archive without the tag's folder was installed";
    } catch (const LauncherError& failure) {
        EXPECT_NE(std::string(failure.what()).find("no folder named 'v1.08'"), std::string::npos)
            << failure.what();
    }

    EXPECT_TRUE(fs::is_empty(versions()));
    EXPECT_EQ(refreshes_, 0);
}

TEST_F(Installer, NamesThatAreNotPlainAreRefusedBeforeAnything) {
    // Each pair breaks the rule on one side only, the name or the tag, so both checks are
    // exercised.
    for (const auto& [name, tag] : std::vector<std::pair<std::string, std::string>>{
             {"../evil", "v1.08"}, {"ok", "../v1.08"}, {"", "v1.08"}, {"ok", "a/b"}}) {
        RecordingView view;
        EXPECT_THROW(install_build(folder_.paths(), settings_, name, tag, view, [] {}),
                     LauncherError);
        EXPECT_TRUE(view.calls().empty());
    }
    // No request reached the host and no window was opened, so the names are checked ahead of
    // both.
    EXPECT_TRUE(server().requests().empty());
}

// On a worker an exception cannot reach the test, so the failure has to arrive as text in the
// error output. wait_all comes before the captured text is read, or the worker might still be
// writing it.
TEST_F(Installer, AFailedWorkerWritesItsTraceToTheErrorOutput) {
    serve_archive("v1.08", std::string(200000, 'z'));
    auto view = std::make_shared<RecordingView>();
    ::testing::internal::CaptureStderr();

    installs_.launch(folder_.paths(), settings_, "new", "v1.08", view, [] {});
    installs_.wait_all();

    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Traceback"), std::string::npos) << errors;
    EXPECT_NE(errors.find("BadZipFile"), std::string::npos) << errors;
    // As when install_build throws directly, the window stays open: everything but the final
    // "close" was recorded.
    EXPECT_EQ(view->calls(),
              std::vector<std::string>(unchecked_progress.begin(), unchecked_progress.end() - 1));
}

TEST_F(Installer, TwoInstallsAtOnceEachGetTheirOwnArchive) {
    const std::string first = make_zip(
        {{.name = "v1.06/MOSSGROVE.exe", .content = noise(1500000, 6), .unix_mode = 0100755}});
    const std::string second = make_zip(
        {{.name = "v1.00/MOSSGROVE.exe", .content = noise(1500000, 7), .unix_mode = 0100755}});
    // Paced so that the two transfers overlap.
    serve_archive("v1.06", first, {.piece_delay_ms = 15});
    serve_archive("v1.00", second, {.piece_delay_ms = 15});
    auto first_view = std::make_shared<RecordingView>();
    auto second_view = std::make_shared<RecordingView>();
    // Both installs count here and may do so at the same moment, hence the atomic.
    std::atomic<int> refreshes{0};
    ::testing::internal::CaptureStderr();

    installs_.launch(folder_.paths(), settings_, "first", "v1.06", first_view,
                     [&] { ++refreshes; });
    installs_.launch(folder_.paths(), settings_, "second", "v1.00", second_view,
                     [&] { ++refreshes; });
    installs_.wait_all();

    // No trace in the error output means that neither worker failed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(read_text(versions() / "first" / "MOSSGROVE.exe"), noise(1500000, 6));
    EXPECT_EQ(read_text(versions() / "second" / "MOSSGROVE.exe"), noise(1500000, 7));
    const std::string temp_zip = read_text(launcher_dir() / "temp.zip");
    // Both downloads end up at the same temp.zip, and either may finish last. Either archive is
    // therefore right, but a mixture of the two is not.
    EXPECT_TRUE(temp_zip == first || temp_zip == second);
    EXPECT_FALSE(has_partial_files(folder_.root()));
    EXPECT_EQ(first_view->calls().back(), "close");
    EXPECT_EQ(second_view->calls().back(), "close");
}

TEST_F(Installer, StoppingEndsAStalledTransferPromptlyAndQuietly) {
    serve_archive("v1.08", build_archive("v1.08"), {.stall_after = 100000});
    auto view = std::make_shared<RecordingView>();
    std::atomic<int> refreshes{0};
    ::testing::internal::CaptureStderr();

    installs_.launch(folder_.paths(), settings_, "new", "v1.08", view, [&] { ++refreshes; });
    // Waits for "open" and the first progress, so that the stop falls inside the stalled transfer
    // and not before it began.
    ASSERT_TRUE(view->wait_for_calls(2));
    // A steady clock, since a change of the system time must not distort the measurement.
    const auto started = std::chrono::steady_clock::now();
    installs_.stop_all();
    const auto waited = std::chrono::steady_clock::now() - started;

    // The transfer itself would only give up after a minute of silence.
    EXPECT_LT(waited, std::chrono::seconds(30));
    // A stop is not treated as a failure: it leaves no trace in the error output, does not close
    // the window and does not refresh.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(view->calls(), (std::vector<std::string>{"open", "progress 41 Chargement 41.0%"}));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(fs::is_empty(versions()));
    EXPECT_FALSE(has_partial_files(folder_.root()));
}

}  // namespace
}  // namespace mg
