#include "ui/download_window.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <thread>

#include "support/console_capture.hpp"
#include "ui/launcher_app.hpp"

namespace mg {
namespace {

// Runs the UI thread's queue until `done` holds (at most 10 s).
template <typename Condition>
bool process_until(Condition done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Calls the view from a worker thread, as the installer does.
template <typename Calls>
void from_worker(Calls calls) {
    std::thread worker(calls);
    worker.join();
}

class DownloadWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.screen_width = 1920;
        app_.screen_height = 1080;
    }

    QWidget* window() const { return root_ ? root_->findChild<QWidget*>("win_download") : nullptr; }

    LauncherApp app_;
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
    EXPECT_EQ(bar->geometry().bottom() + 1, 100 - 20);
}

TEST_F(DownloadWindow, ProgressFromTheWorkerMovesTheBarAndTitle) {
    auto view = make_download_window(app_);
    from_worker([&] {
        view->open();
        view->show_progress(41, "Chargement 41.0%");
        view->show_progress(82, "Chargement 81.9%");
    });
    ASSERT_TRUE(process_until(
        [&] { return window() != nullptr && window()->windowTitle() == "Chargement 81.9%"; }));

    EXPECT_EQ(window()->findChild<QProgressBar*>("progressbar_windownload")->value(), 82);
}

TEST_F(DownloadWindow, ClosingFromTheWorkerRemovesTheWindowButNotTheLauncher) {
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    ASSERT_TRUE(process_until([&] { return window() != nullptr; }));
    testing::ConsoleCapture console;

    from_worker([&] {
        view->close();
        // Calls after the window is gone change nothing and do not fail.
        view->show_progress(100, "Chargement 100.0%");
    });

    ASSERT_TRUE(process_until([&] { return window() == nullptr; }));
    EXPECT_FALSE(root_.isNull());
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(DownloadWindow, ClosingItByHandEndsTheLauncher) {
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    ASSERT_TRUE(process_until([&] { return window() != nullptr; }));
    testing::ConsoleCapture console;

    window()->close();

    EXPECT_TRUE(process_until([&] { return root_.isNull(); }));
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Fermeture en cours.."});
    // A worker still running afterwards finds no window to change.
    from_worker([&] { view->show_progress(50, "Chargement 50.0%"); });
    QCoreApplication::processEvents();
}

TEST_F(DownloadWindow, OpeningAfterTheLauncherEndedShowsNothing) {
    delete root_.data();
    auto view = make_download_window(app_);
    from_worker([&] { view->open(); });
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_NE(widget->objectName(), "win_download");
    }
}

}  // namespace
}  // namespace mg
