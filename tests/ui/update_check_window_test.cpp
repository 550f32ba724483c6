/*
 * Checks what the player sees of the update check: the question box, the page opened in the
 * browser and the version label. Each test sets the server's answer for the tag listing and the
 * box answers first, then calls start_launcher, which has finished with the question by the time
 * it returns. Where the start succeeds, the main window is then opened in the event loop, read and
 * closed. Links with the https scheme go to a recorder, so no real browser starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "launcher_start_fixture.hpp"
#include "message_box_answerer.hpp"
#include "ui/launcher_app.hpp"
#include "ui/startup.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::MessageBoxAnswerer;

using testing::release_path;
using testing::tags_path;

}  // namespace

// Stands in for the browser: records the pages the launcher opens.
class BrowserRecorder : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> opened;
  public slots:
    // Qt finds this slot by its name at run time, so it must stay a slot called "open" that takes
    // one QUrl.
    void open(const QUrl& url) { opened.push_back(url); }
};

namespace {

// Runs the event loop until the main window shows, closes it, and returns its version label.
QString version_shown_by_the_main_window() {
    QString shown;
    // The label has to be read before the window is closed. Capturing shown by reference works
    // because exec returns only after this callback has closed the window or the safety net has
    // fired.
    QTimer::singleShot(300, [&shown] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "win_menu" && window->isVisible()) {
                if (auto* label = window->findChild<QLabel*>("label_version")) {
                    shown = label->text();
                }
                window->close();
            }
        }
    });
    QTimer::singleShot(10000, [] { QApplication::exit(2); });  // a safety net, not expected
    EXPECT_EQ(QApplication::exec(), 0);
    // Stays empty if no visible main window or no label was found, which then fails the caller's
    // comparison.
    return shown;
}

// The whole start-up, with the release host on loopback and a browser that records.
struct UpdateCheckWindowTest : testing::LauncherStartFixture {
    void SetUp() override {
        LauncherStartFixture::SetUp();
        QDesktopServices::setUrlHandler("https", &browser, "open");
    }
    void TearDown() override {
        // URL handlers are registered for the whole process, so this one is removed while browser
        // still exists; otherwise later tests would be left with a handler for a destroyed object.
        QDesktopServices::unsetUrlHandler("https");
        LauncherStartFixture::TearDown();
    }

    BrowserRecorder browser;
};

TEST_F(UpdateCheckWindowTest, NewerTagAsksInTheQuestionBoxOpensTheReleasePageAndMarksTheVersion) {
    server.add_route({.path = tags_path, .body = R"([{"name": "v1.3"}])"});
    MessageBoxAnswerer boxes({QMessageBox::Yes}, QMessageBox::No);

    ASSERT_TRUE(start_launcher(app));
    // Asserted before the event loop has run, so the question must have been asked and answered
    // inside start_launcher.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "MossgroveLauncher is not up to date");
    EXPECT_EQ(boxes.seen()[0].text, "Do you want to update ? \nv1.2 => v1.3");
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0].toString().toStdString(), server.url(release_path));

    const QString shown = version_shown_by_the_main_window();
    // A Yes only opens the release page; the running program is still v1.2, so the label marks it
    // as not updated.
    EXPECT_EQ(shown, "v1.2 Not updated");
    EXPECT_EQ(boxes.unexpected(), 0);
}

TEST_F(UpdateCheckWindowTest, ReplyThatIsNotATagListingOnlyPrintsALineAndTheWindowOpens) {
    // A captive portal answers 200 with its sign-in page.
    server.add_route({.path = tags_path,
                      .body = "<html><body>Sign in to the network</body></html>",
                      .content_type = "text/html"});
    MessageBoxAnswerer boxes({}, QMessageBox::No);
    ConsoleCapture console;

    ASSERT_TRUE(start_launcher(app));
    EXPECT_TRUE(boxes.seen().empty()) << "no error report, no question";
    const auto lines = console.lines();
    // A reply that arrives but cannot be used prints the same line as a host without a tag
    // listing.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "server down"), lines.end());

    const QString shown = version_shown_by_the_main_window();
    EXPECT_EQ(shown, "v1.2");
    EXPECT_TRUE(browser.opened.empty());
}

TEST_F(UpdateCheckWindowTest, TheQuestionComesBeforeTheReportOfAShippedFileThatCannotBeRead) {
    // The request runs while the shipped files are read; what the player sees keeps its order.
    server.add_route({.path = tags_path, .body = R"([{"name": "v1.3"}])"});
    std::filesystem::remove(folder.paths().launcher_folder / "loading.png");
    // The first No declines the update, the second declines sending the error report.
    MessageBoxAnswerer boxes({QMessageBox::No, QMessageBox::No});
    ConsoleCapture console;

    EXPECT_FALSE(start_launcher(app));

    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].title, "MossgroveLauncher is not up to date");
    EXPECT_EQ(boxes.seen()[1].title, "An error has ocurred");
    EXPECT_NE(boxes.seen()[1].text.find("loading.png"), std::string::npos);
    const std::vector<std::string> check_lines = {"checking update..", "sever here",
                                                  "newest update is :v1.3", "not updated"};
    const auto lines = console.lines();
    // std::search needs the four lines next to each other and in this order, so a line printed in
    // between by the reading of the files would fail the test.
    EXPECT_TRUE(std::search(lines.begin(), lines.end(), check_lines.begin(), check_lines.end()) !=
                lines.end());
    // The missing closing line shows that the start stopped at the unreadable file.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "end of verification"), lines.end());
}

}  // namespace
}  // namespace mg

#include "update_check_window_test.moc"
