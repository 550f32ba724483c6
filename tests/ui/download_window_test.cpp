/*
 * Drives the download window from worker threads while the test's own thread runs the Qt queue.
 * Calls on the view return before their effect can be seen, so checks on the window come after
 * process_until has let the queue run. The window is a child of the application's root widget, and
 * a QPointer to that root tells a closed window from an ended launcher. One test goes through a
 * whole install against a local HTTPS server, to see what the window shows at the end.
 */
#include "ui/download_window.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "https_test_server.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "ui/launcher_app.hpp"

namespace mg {
namespace {

// Runs the UI thread's queue until `done` holds (at most `limit_ms`, 10 s unless told).
template <typename Condition>
bool process_until(Condition done, int limit_ms = 10000) {
    // QElapsedTimer measures from start(), so the limit covers the whole wait and not a single
    // turn of the loop.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Qt can hold back deleteLater() requests when processEvents() is called outside a running
        // event loop. Without sending them here, a window closed that way would stay findable and
        // waits for its removal would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The condition is asked once more, so a change made in the last turn before the limit still
    // counts.
    return done();
}

// Calls the view from a worker thread, as the installer does.
template <typename Calls>
void from_worker(Calls calls) {
    // The join blocks the UI thread until the calls have returned. Lambdas may therefore capture
    // locals by reference, but a view call that waited for the UI thread would hang here.
    std::thread worker(calls);
    worker.join();
}

class DownloadWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.screen_width = 1920;
        app_.screen_height = 1080;
    }

    // Gives null both when the launcher's root is gone and when the root has no such window, so it
    // can be asked at any stage of a test.
    QWidget* window() const { return root_ ? root_->findChild<QWidget*>("win_download") : nullptr; }

    LauncherApp app_;
    // Declared after app_, because members are initialised in order of declaration and this one
    // copies from app_.
    QPointer<QWidget> root_ = app_.ui_root;
};

TEST_F(DownloadWindow, OpensCentredWithItsFrameAndAnEmptyBar) {
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    ASSERT_TRUE(process_until([&] { return window() != nullptr; }));

    QWidget* win = window();
    EXPECT_TRUE(win->isWindow());
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "Chargement 0%");
    // The corner is (960 - 250, 540 - 50) = (710, 490) for a window of 500 by 100.
    EXPECT_EQ(win->geometry(), QRect(1920 / 2 - 250, 1080 / 2 - 50, 500, 100));
    EXPECT_EQ(win->minimumSize(), QSize(500, 100));
    EXPECT_EQ(win->maximumSize(), QSize(500, 100));

    auto* frame = win->findChild<QFrame*>("frame_windownload");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), QRect(10, 2, 480, 96));
    EXPECT_NE(frame->styleSheet().indexOf("#000000"), -1);

    auto* bar = win->findChild<QProgressBar*>("progressbar_windownload");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->width(), 300);
    EXPECT_EQ(bar->x(), 100);
    // QRect::bottom() is y + height - 1, so adding 1 gives the true lower edge, which is 80: the
    // bar ends 20 above the bottom of the window.
    EXPECT_EQ(bar->geometry().bottom() + 1, 100 - 20);
}

TEST_F(DownloadWindow, ProgressFromTheWorkerMovesTheBarAndTitle) {
    auto view = make_download_window(app_);
    from_worker([&] {
        view->open();
        view->show_progress(41, "Chargement 41.0%");
        view->show_progress(82, "Chargement 81.9%");
    });
    // Waiting for the last title means both progress calls have been handled, in the order they
    // were made. The bar's 82 and the title's 81.9% are separate arguments, so neither is derived
    // from the other here.
    ASSERT_TRUE(process_until(
        [&] { return window() != nullptr && window()->windowTitle() == "Chargement 81.9%"; }));

    EXPECT_EQ(window()->findChild<QProgressBar*>("progressbar_windownload")->value(), 82);
}

TEST_F(DownloadWindow, ClosingFromTheWorkerRemovesTheWindowButNotTheLauncher) {
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    ASSERT_TRUE(process_until([&] { return window() != nullptr; }));
    testing::ConsoleCapture console;

    // Both calls are made before the UI thread runs again, so the progress call is already under
    // way when the window is taken down.
    from_worker([&] {
        view->close();
        // Calls after the window is gone change nothing and do not fail.
        view->show_progress(100, "Chargement 100.0%");
    });

    ASSERT_TRUE(process_until([&] { return window() == nullptr; }));
    EXPECT_FALSE(root_.isNull());
    // Closing through the view prints nothing, unlike closing by hand, which announces the end of
    // the launcher.
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(DownloadWindow, ClosingItByHandEndsTheLauncher) {
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    ASSERT_TRUE(process_until([&] { return window() != nullptr; }));
    testing::ConsoleCapture console;

    // This is the player's way of closing while the view has not been told to close, and it takes
    // the root widget down too.
    window()->close();

    EXPECT_TRUE(process_until([&] { return root_.isNull(); }));
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Fermeture en cours.."});
    // A worker still running afterwards finds no window to change.
    from_worker([&] { view->show_progress(50, "Chargement 50.0%"); });
    QCoreApplication::processEvents();
}

// A release archive holding <tag>/MOSSGROVE.exe.
void write_release_archive(const std::filesystem::path& archive, const std::string& tag) {
    int error = 0;
    zip_t* zip = zip_open(archive.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "libzip error " << error;
    // libzip reads this buffer when the archive is closed, not when the source is made, so the
    // bytes must live until then. The last argument of zip_source_buffer is 0, which keeps libzip
    // from freeing them.
    static const char game[] = "MZ build";
    // The array has 9 bytes with its terminating zero; taking one off stores the 8 bytes of text.
    zip_source_t* source = zip_source_buffer(zip, game, sizeof game - 1, 0);
    ASSERT_NE(source, nullptr) << zip_strerror(zip);
    ASSERT_GE(zip_file_add(zip, (tag + "/MOSSGROVE.exe").c_str(), source, 0), 0)
        << zip_strerror(zip);
    // The archive is written to disk at this point; until then the file may not exist.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Old releases list no digest: the build is installed unchecked, and the window stays to say so
// until the player closes it, which then ends only the window.
TEST_F(DownloadWindow, AnInstallOfAnArchiveNoDigestChecksLeavesTheWindowSayingSo) {
    testing::HttpsTestServer server;
    testing::LauncherFolder folder;
    const auto archive = folder.root() / "release" / "file.zip";
    std::filesystem::create_directories(archive.parent_path());
    write_release_archive(archive, "v1.08");
    server.add_route({.path = "/downloads/releases/download/v1.08/file.zip",
                      .body_file = archive.string()});
    // The asset is listed by name without a digest, which is what leads to the unchecked install.
    server.add_route({.path = "/api/releases/tags/v1.08",
                      .body = R"({"tag_name": "v1.08", "assets": [{"name": "file.zip"}]})",
                      .content_type = "application/json"});
    // Paths, addresses and the certificate bundle must be set before the install starts, since it
    // works from app_.
    app_.paths = folder.paths();
    app_.settings.archive_base_url = server.url("/downloads");
    app_.settings.release_api_url = server.url("/api");
    app_.settings.ca_bundle = server.ca_file();
    // Atomic, so the count is sound whichever thread calls the refresh.
    std::atomic<int> refreshes{0};
    testing::ConsoleCapture console;

    install_in_background(app_, "new", "v1.08", [&] { ++refreshes; });

    ASSERT_TRUE(process_until([&] { return refreshes == 1; }));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.versions() / "new" / "MOSSGROVE.exe"));
    EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                   "Server disponible et fichier trouvé",
                                   "le fichier fais: " +
                                       std::to_string(std::filesystem::file_size(archive)) +
                                       " octes",
                                   "fichier télécharger",
                                   "archive not checked: the release lists no digest for file.zip",
                                   "Fini",
                               }));
    // Whatever was still handed over to the window has arrived.
    process_until([] { return false; }, 300);
    // The 300 ms wait above has a condition that is never true, so it just runs the queue for that
    // time. A close still pending would have been carried out by now.
    QWidget* win = window();
    ASSERT_NE(win, nullptr) << "the window closed: the player never saw the archive was unchecked";
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "Archive not checked");
    EXPECT_EQ(win->findChild<QProgressBar*>("progressbar_windownload")->value(), 100);
    auto* notice = win->findChild<QLabel*>("label_windownload_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
              "The archive was not checked: the release lists no digest for file.zip");

    win->close();

    EXPECT_TRUE(process_until([&] { return window() == nullptr; }));
    EXPECT_FALSE(root_.isNull()) << "the install had ended: closing its window ends nothing else";
    // The last line is still the installer's, so this close did not print the launcher's closing
    // message.
    EXPECT_EQ(console.lines().back(), "Fini");
}

TEST_F(DownloadWindow, OpeningAfterTheLauncherEndedShowsNothing) {
    // The root is deleted before the view is made, so the view starts without a launcher to belong
    // to.
    delete root_.data();
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    QCoreApplication::processEvents();
    // window() would return null here in any case because the root is gone, so the application's
    // top-level widgets are searched instead.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_NE(widget->objectName(), "win_download");
    }
}

}  // namespace
}  // namespace mg
