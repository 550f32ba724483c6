// Installs whose download is cut off, and installs checked against the release's digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/install_workers.hpp"
#include "build_test_support.hpp"
#include "builds/installer.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "core/sha256.hpp"
#include "https_test_server.hpp"
#include "release_host_fixture.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::full_progress;
using testing::HttpsTestServer;
using testing::LauncherFolder;
using testing::make_zip;
using testing::read_text;
using testing::RecordingView;
using testing::release_json;
using testing::Route;
using testing::tree_listing;

const std::string repository_path = "/larkspur42/downloads";
// The installer puts this address together from the settings and the tag, so the route must match
// it to the letter.
const std::string archive_path = repository_path + "/releases/download/v1.08/file.zip";
const std::string release_path = "/api/repos" + repository_path + "/releases/tags/v1.08";
// The quotes are part of an ETag's value, and the launcher has to send them back unchanged in
// If-Range.
const std::string etag = "\"a1b2c3-archive\"";

// A build archive of exactly 200000 bytes, so that cuts at a third and two thirds fall inside
// the first and second pieces of 81920 bytes.
std::string build_archive(unsigned seed = 5) {
    // The size does not depend on the seed, only the bytes do. The test that swaps the archive on
    // the host relies on this: two archives of 200000 bytes that differ in content.
    std::string game(150000, '\0');
    for (char& c : game) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return make_zip({{.name = "v1.08/MOSSGROVE.exe", .content = game, .unix_mode = 0100755},
                     {.name = "v1.08/data/rooms.dat", .content = "rooms of v1.08"}},
                    200000);
}

// A partial download must be gone whichever way the install ended, so both expect functions below
// ask this.
bool has_partial_files(const fs::path& root) {
    const auto entries = tree_listing(root);
    return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.find(".partial-") != std::string::npos;
    });
}

// The bars shown, in order.
std::vector<int> bars(const std::vector<std::string>& calls) {
    std::vector<int> shown;
    for (const std::string& call : calls) {
        if (call.rfind("progress ", 0) == 0) {
            // "progress " is 9 characters long, and stoi stops at the blank after the number:
            // "progress 41 Chargement 41.0%" gives 41.
            shown.push_back(std::stoi(call.substr(9)));
        }
    }
    return shown;
}

// One install into a launcher folder of its own.
struct InstallRun {
    LauncherFolder folder;
    RecordingView view;
    int refreshes = 0;

    // Meant to be called once for each object, since expect_installed wants exactly one refresh.
    // The empty braces keep the default limit for slow transfers.
    void install(const LauncherSettings& settings, const DownloadRetries& retries) {
        install_build(
            folder.paths(), settings, "new", "v1.08", view, [this] { ++refreshes; }, {}, retries);
    }
    fs::path temp_zip() const { return folder.paths().launcher_folder / "temp.zip"; }

    // temp.zip is compared byte for byte, so a piece joined at the wrong offset is noticed even
    // where the archive would still unpack.
    void expect_installed(const std::string& archive) const {
        EXPECT_EQ(read_text(temp_zip()), archive);
        EXPECT_EQ(read_text(folder.versions() / "new" / "data" / "rooms.dat"), "rooms of v1.08");
        EXPECT_EQ(refreshes, 1);
        EXPECT_FALSE(has_partial_files(folder.root()));
    }

    // Also demands that temp.zip is absent. This fits downloads that were given up or rejected,
    // not archives that fail while being unpacked.
    void expect_nothing_installed() const {
        EXPECT_TRUE(fs::is_empty(folder.versions()));
        EXPECT_FALSE(fs::exists(temp_zip()));
        EXPECT_FALSE(has_partial_files(folder.root()));
        EXPECT_EQ(refreshes, 0);
    }
};

// Serves the same archive in every test and varies only how the host breaks off, repeats or
// overruns it. A release is served separately, and without one the archive goes unchecked.
class ResumedInstall : public testing::ReleaseHostTest {
  protected:
    ResumedInstall() : ReleaseHostTest(repository_path) {}

    // Always serves archive_, whatever body the caller set; a test that needs another archive adds
    // its route by hand.
    void serve_archive(Route route) {
        route.path = archive_path;
        route.body = archive_;
        server().add_route(route);
    }

    void serve_release(const std::string& json) {
        server().add_route(
            {.path = release_path, .body = json, .content_type = "application/json"});
    }

    std::string right_digest() const { return "sha256:" + sha256_hex(archive_); }

    // Leaves out the requests to the release API, so the number of entries is the number of
    // download tries, in the order they were made.
    std::vector<testing::RecordedRequest> archive_requests() {
        std::vector<testing::RecordedRequest> found;
        for (auto& request : server().requests()) {
            if (request.path == archive_path) {
                found.push_back(request);
            }
        }
        return found;
    }

    const std::string archive_ = build_archive();
};

TEST_F(ResumedInstall, ACutOffDownloadResumesWhereItStoppedAndInstalls) {
    struct Case {
        std::string what;
        Route route;
        // The Range and If-Range of each request after the first.
        std::vector<std::pair<std::string, std::string>> resumed_with;
        // The byte each console line names. It is also where the previous reply broke off.
        std::vector<std::string> resumed_at;
    };
    // The cut points are offsets in the archive, one for each reply in turn. 66666 lies inside the
    // first piece of 81920, so the next request must start from the bytes really received and not
    // from the last whole piece. Without an ETag there is nothing to put in If-Range, and it stays
    // empty.
    const std::vector<Case> cases = {
        {"cut at a third and at two thirds",
         {.etag = etag, .cut_points = {66666, 133333}},
         {{"bytes=66666-", etag}, {"bytes=133333-", etag}},
         {"66666", "133333"}},
        {"cut twice inside the first piece",
         {.etag = etag, .cut_points = {1000, 50000}},
         {{"bytes=1000-", etag}, {"bytes=50000-", etag}},
         {"1000", "50000"}},
        {"a host without an ETag",
         {.cut_points = {66666, 133333}},
         {{"bytes=66666-", ""}, {"bytes=133333-", ""}},
         {"66666", "133333"}},
        // Each reply starts over from byte 0 and is cut further on; the last one is whole.
        {"a host ignoring ranges",
         {.etag = etag, .cut_points = {66666, 133333}, .ignore_range = true},
         {{"bytes=66666-", etag}, {"bytes=133333-", etag}},
         {"66666", "133333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's routes and requests, which would otherwise be counted below.
        server().reset();
        serve_archive(c.route);
        serve_release(release_json({{.name = "file.zip", .digest = right_digest()}}));
        InstallRun run;
        ConsoleCapture console;

        run.install(settings_, fast_retries_);

        run.expect_installed(archive_);
        // Never back, and to the end, exactly as an uncut download.
        EXPECT_EQ(run.view.calls(), full_progress);
        const auto requests = archive_requests();
        // An ASSERT, because the loop indexes requests by the expected count.
        ASSERT_EQ(requests.size(), c.resumed_with.size() + 1);
        EXPECT_EQ(requests[0].header("Range"), "");
        for (std::size_t i = 0; i < c.resumed_with.size(); ++i) {
            EXPECT_EQ(requests[i + 1].header("Range"), c.resumed_with[i].first);
            EXPECT_EQ(requests[i + 1].header("If-Range"), c.resumed_with[i].second);
        }
        // The first two lines come once for the whole download; each resumed try adds only a line
        // of its own.
        std::vector<std::string> expected = {"Server disponible et fichier trouvé",
                                             "le fichier fais: 200000 octes"};
        for (const std::string& at : c.resumed_at) {
            expected.push_back("resuming the download at byte " + at);
        }
        expected.insert(expected.end(), {"fichier télécharger", "Fini"});
        EXPECT_EQ(console.lines(), expected);
    }
}

// A host ignoring ranges that cuts each whole reply later than the last: the bar waits until
// the new count passes what it showed.
TEST_F(ResumedInstall, ProgressNeverGoesBackWhenTheHostSendsItAllAgain) {
    // The first reply ends at 170000, past the step at 163840, so 82 is already shown. The second
    // starts again at byte 0 and passes 81920 and 163840 once more, but neither step may be shown
    // again.
    serve_archive({.cut_points = {170000, 190000}, .ignore_range = true});
    serve_release(release_json({{.name = "file.zip", .digest = right_digest()}}));
    InstallRun run;

    run.install(settings_, fast_retries_);

    run.expect_installed(archive_);
    const auto shown = bars(run.view.calls());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    // Stricter than the sorted check, which would still allow a bar to be repeated.
    EXPECT_EQ(run.view.calls(), full_progress);
}

// The archive is replaced on the host while the launcher waits to resume: the resumed request's
// If-Range no longer matches, the host sends the new file whole, and nothing is spliced.
TEST_F(ResumedInstall, AnArchiveChangedOnTheHostBetweenTriesIsTakenWholeNeverSpliced) {
    // Another seed but the same size, so the total alone cannot give the change away.
    const std::string old_archive = build_archive(9);
    server().add_route(
        {.path = archive_path, .body = old_archive, .etag = "\"old\"", .cut_points = {100000}});
    serve_release(release_json({{.name = "file.zip", .digest = right_digest()}}));
    InstallRun run;
    // The long pause gives the test time to swap the route after the cut and before the resumed
    // request.
    const DownloadRetries slow_retries{5, std::chrono::milliseconds(1500)};
    std::string failure;
    // An exception leaving the thread would end the program, so its text is kept and read after
    // the join. The thread is declared after run and failure, so if the ASSERT below leaves early,
    // its destructor joins while both still exist.
    std::jthread install([&] {
        try {
            run.install(settings_, slow_retries);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    ASSERT_TRUE(run.view.wait_for_calls(2));  // the old file's first piece came
    // Takes the place of the old route at the same path, with new bytes and a new ETag.
    serve_archive({.etag = etag});
    install.join();

    EXPECT_EQ(failure, "");
    run.expect_installed(archive_);
    const auto requests = archive_requests();
    // Two requests are enough: the second asked for a range but was answered with the whole new
    // file, so no third was needed.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("If-Range"), "\"old\"");
}

// A broken host's ranged reply carries the range it announces and then goes on: what lies past
// the range is never written, the try counts as failed, and since the archive was all there the
// next try asks for it whole, never for bytes past its end.
TEST_F(ResumedInstall, AReplyRunningPastItsRangeIsCutOffThereAndCountsAsAFailedTry) {
    // The second reply owes the 133334 bytes from 66666 to the end and sends a further megabyte.
    // What was written is already complete, yet the try does not count, so a third request
    // follows.
    serve_archive({.etag = etag, .cut_points = {66666}, .overrun_bytes = 1024 * 1024});
    serve_release(release_json({{.name = "file.zip", .digest = right_digest()}}));
    InstallRun run;
    ConsoleCapture console;

    run.install(settings_, fast_retries_);

    run.expect_installed(archive_);
    // The bar never passed 100: nothing past the archive's size was written.
    EXPECT_EQ(run.view.calls(), full_progress);
    const auto requests = archive_requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Range"), "");
    EXPECT_EQ(requests[1].header("Range"), "bytes=66666-");
    // Resuming after 200000 bytes would ask for a range starting past the last byte, 199999. The
    // third try therefore sends no Range and reports byte 0.
    EXPECT_EQ(requests[2].header("Range"), "");
    EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                   "Server disponible et fichier trouvé",
                                   "le fichier fais: 200000 octes",
                                   "resuming the download at byte 66666",
                                   "resuming the download at byte 0",
                                   "fichier télécharger",
                                   "Fini",
                               }));
}

TEST_F(ResumedInstall, TooManyCutsFailClearlyAndInstallNothing) {
    // More cuts than tries: fast_retries_ allows 5 after the first, so the sixth reply, cut at
    // 60000, is the last.
    serve_archive({.etag = etag, .cut_points = {10000, 20000, 30000, 40000, 50000, 60000, 70000}});
    serve_release(release_json({{.name = "file.zip", .digest = right_digest()}}));
    InstallRun run;
    ConsoleCapture console;

    try {
        run.install(settings_, fast_retries_);
        FAIL() << "a download cut off six times was installed";
    } catch (const HttpError& failure) {
        EXPECT_NE(std::string(failure.what()).find("download abandoned after 6 tries"),
                  std::string::npos)
            << failure.what();
    }

    run.expect_nothing_installed();
    EXPECT_EQ(archive_requests().size(), 6u);
    const auto lines = console.lines();
    // The last resume was announced at 50000. The cut at 60000 gets no line, because no try
    // follows it.
    EXPECT_EQ(lines.back(), "resuming the download at byte 50000");
    // Resumed tries do not announce the server again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Server disponible et fichier trouvé"), 1);
}

TEST_F(ResumedInstall, AStopDuringThePauseBetweenTriesEndsPromptly) {
    serve_archive({.etag = etag, .cut_points = {100000}});
    auto view = std::make_shared<RecordingView>();
    LauncherFolder folder;
    InstallWorkers installs;
    std::atomic<int> refreshes{0};
    ::testing::internal::CaptureStderr();

    // launch takes no retry settings, so the default pause applies here and not the 10 ms of
    // fast_retries_.
    installs.launch(folder.paths(), settings_, "new", "v1.08", view, [&] { ++refreshes; });
    ASSERT_TRUE(view->wait_for_calls(2));  // the first piece came, then the cut
    // The progress for 81920 bytes comes before the cut at 100000. The short sleep lets the worker
    // take in the cut and enter its pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto started = std::chrono::steady_clock::now();
    installs.stop_all();
    const auto waited = std::chrono::steady_clock::now() - started;

    // The default pause before the first resume is 2 s; a stop does not wait for it.
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(fs::is_empty(folder.versions()));
    EXPECT_FALSE(has_partial_files(folder.root()));
    // A single request proves that the stop came before the second try was made.
    EXPECT_EQ(archive_requests().size(), 1u);
}

TEST_F(ResumedInstall, TheArchiveIsCheckedAgainstTheReleasesDigestBeforeItIsUnpacked) {
    std::string upper = right_digest();
    // The offset 7 skips "sha256:", so only the hex digits become capitals. The parameter is
    // unsigned char because toupper is undefined for negative values.
    std::transform(upper.begin() + 7, upper.end(), upper.begin() + 7,
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Belongs to other files in the release. In the first case it is listed ahead of file.zip, so
    // taking the first digest instead of looking up the name would fail.
    const std::string others = "sha256:" + std::string(64, '0');
    struct Case {
        std::string what;
        std::string release;  // "" for no route: the API answers 404
        std::string api;      // the release API address; "" for the test server's
        // Empty when the digest was compared and matched; otherwise the exact reason, which both
        // the console and the window must give.
        std::optional<std::string> not_checked_because;
    };
    // Every row installs: a digest that is absent, malformed or unreadable only makes the archive
    // unchecked. For the short one, substr(0, 70) keeps the 7 characters of the prefix and 63 hex
    // digits, one too few.
    const std::vector<Case> cases = {
        {"right digest",
         release_json({{.name = "notes.txt", .digest = others},
                       {.name = "file.zip", .digest = right_digest()}}),
         "", std::nullopt},
        {"right digest in capitals", release_json({{.name = "file.zip", .digest = upper}}), "",
         std::nullopt},
        {"no digest listed", release_json({{.name = "file.zip"}}), "",
         "the release lists no digest for file.zip"},
        {"no such file in the release", release_json({{.name = "other.zip", .digest = others}}), "",
         "the release lists no file.zip"},
        {"digest too short",
         release_json({{.name = "file.zip", .digest = right_digest().substr(0, 70)}}), "",
         "the release's SHA-256 for file.zip is malformed"},
        {"digest not hex",
         release_json({{.name = "file.zip", .digest = "sha256:" + std::string(64, 'g')}}), "",
         "the release's SHA-256 for file.zip is malformed"},
        {"digest of another kind",
         release_json({{.name = "file.zip", .digest = "sha512:" + std::string(128, '0')}}), "",
         "the release's digest for file.zip is not a SHA-256"},
        {"release unknown to the API", "", "", "the release API does not know this tag"},
        {"unreadable answer", "{\"assets\": [", "", "the release API's answer is not a release"},
        {"no API known", "", "none", "no release API is known for the archive's host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().reset();
        serve_archive({});
        if (!c.release.empty()) {
            serve_release(c.release);
        }
        // A copy for each case, so that clearing the API address does not carry over to the next.
        LauncherSettings settings = settings_;
        if (c.api == "none") {
            settings.release_api_url.clear();
        }
        InstallRun run;
        ConsoleCapture console;

        run.install(settings, fast_retries_);

        run.expect_installed(archive_);
        std::vector<std::string> expected = {"Server disponible et fichier trouvé",
                                             "le fichier fais: 200000 octes",
                                             "fichier télécharger"};
        if (c.not_checked_because) {
            expected.push_back("archive not checked: " + *c.not_checked_because);
        }
        expected.push_back("Fini");
        EXPECT_EQ(console.lines(), expected);
        // The window is told too, before the install ends.
        std::vector<std::string> calls = full_progress;
        if (c.not_checked_because) {
            // Inserted before the last entry, so "unchecked" has to come after the final progress
            // and before "close".
            calls.insert(calls.end() - 1, "unchecked " + *c.not_checked_because);
        }
        EXPECT_EQ(run.view.calls(), calls);
    }
}

TEST_F(ResumedInstall, AnUnreachableReleaseApiLeavesTheArchiveUncheckedWithOneLine) {
    serve_archive({});
    LauncherSettings settings = settings_;
    // Nothing is expected to listen on this port, so the connection itself fails. That is a
    // different reason from an API that answers 404.
    settings.release_api_url = "https://127.0.0.1:1/repos/larkspur42/downloads";
    InstallRun run;
    ConsoleCapture console;

    run.install(settings, fast_retries_);

    run.expect_installed(archive_);
    const auto lines = console.lines();
    // Ends the test before lines[3] is read if the count is wrong.
    ASSERT_EQ(lines.size(), 5u);
    // Only the beginning is compared, because the text in the brackets depends on the connection
    // error.
    EXPECT_EQ(lines[3].rfind("archive not checked: the release API could not be reached (", 0), 0u)
        << lines[3];
}

TEST_F(ResumedInstall, AWrongDigestInstallsNothingAndRemovesTheDownload) {
    // A resumed download too: the check covers the whole spliced file.
    serve_archive({.etag = etag, .cut_points = {66666}});
    // A well-formed SHA-256 of other bytes. A malformed one would merely leave the archive
    // unchecked and let it install.
    const std::string wrong = sha256_hex("another archive");
    serve_release(release_json({{.name = "file.zip", .digest = "sha256:" + wrong}}));
    InstallRun run;
    ConsoleCapture console;

    try {
        run.install(settings_, fast_retries_);
        FAIL() << "an archive with the wrong digest was installed";
    } catch (const LauncherError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "the downloaded archive does not match the release's SHA-256 (expected " + wrong +
                      ", got " + sha256_hex(archive_) +
                      "); it was removed and nothing was installed");
    }

    run.expect_nothing_installed();
    // Compared with the launcher folder of a fresh InstallRun, so the rejected install must leave
    // the folder exactly as it started.
    EXPECT_EQ(tree_listing(run.folder.paths().launcher_folder),
              tree_listing(InstallRun{}.folder.paths().launcher_folder));
    // The download was complete, and "Fini" never followed: the mismatch stops the install between
    // the two.
    EXPECT_EQ(console.lines().back(), "fichier télécharger");
}

}  // namespace
}  // namespace mg
