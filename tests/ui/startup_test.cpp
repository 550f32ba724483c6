/*
 * Starts the launcher in a temporary folder against a loopback server, and checks what the player
 * would meet: message boxes, console lines, folders and windows. Start-up and the event loop block
 * the test, so timers and box answers are set up before the call they act on. Where the event loop
 * may run, a late timer ends it with code 2, which turns a hang into a failed expectation.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "console_capture.hpp"
#include "core/text_paths.hpp"
#include "folder_trees.hpp"
#include "launcher_start_fixture.hpp"
#include "message_box_answerer.hpp"
#include "platform/user_environment.hpp"
#include "rclone_available.hpp"
#include "running_launcher.hpp"
#include "slots/cloud_share.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "temp_folder.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/startup.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::MessageBoxAnswerer;

using StartupFixture = testing::LauncherStartFixture;
using testing::webhook_token;

TEST_F(StartupFixture, AMissingPictureShowsTheErrorReportAndAYesSendsIt) {
    // The fixture has just put the shipped files in place, so removing one picture makes it the
    // single thing start-up cannot find.
    fs::remove(folder.paths().launcher_folder / "kill_button_0.png");
    ConsoleCapture console;
    ::testing::internal::CaptureStderr();
    // One answer is queued because the box blocks inside `start_launcher`. A second box would
    // still be answered, but would fail the count below.
    MessageBoxAnswerer boxes({QMessageBox::Yes});

    EXPECT_FALSE(start_launcher(app));

    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "An error has ocurred");
    EXPECT_NE(boxes.seen()[0].text.find("kill_button_0.png"), std::string::npos);
    EXPECT_TRUE(boxes.seen()[0].text.ends_with("\n\n Do you want to feedback ?"));

    const auto posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto message = nlohmann::json::parse(posts[0].body);
    // The JSON holds "content" and nothing else, so any field added to the report fails here.
    EXPECT_EQ(message.size(), 1u);
    EXPECT_NE(message.at("content").get<std::string>().find("kill_button_0.png"),
              std::string::npos);

    // The token is part of the webhook address the report was just posted to; neither output
    // stream may show it.
    EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
    EXPECT_EQ(errors.find(webhook_token), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.saves())) << "the launcher ends before its folders are made";
    EXPECT_FALSE(app.ui_root) << "every window is gone";
}

TEST_F(StartupFixture, FirstStartReachesTheMainWindowAndClosingItEndsTheLoop) {
    ConsoleCapture console;

    ASSERT_TRUE(start_launcher(app));
    // Fires once the loop below is running. Closing the main window is what should make `exec`
    // return 0.
    QTimer::singleShot(200, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "win_menu" && window->isVisible()) {
                window->close();
            }
        }
    });
    QTimer::singleShot(10000, [] { QApplication::exit(2); });  // a safety net, not expected
    EXPECT_EQ(QApplication::exec(), 0);

    const auto lines = console.lines();
    // Stops the test before the fixed indexes below could read past the end of a shorter list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "checking update..");
    EXPECT_EQ(lines[1], "server down") << "the loopback host has no tag listing";
    EXPECT_EQ(lines[2], "verification...");
    EXPECT_EQ(lines.back(), "Fermeture en cours..");
    // These two are searched for instead of indexed, as other lines may be printed around them.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end of verification"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "fenetre menu"), lines.end());
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    EXPECT_TRUE(fs::is_directory(live_save_folder(drive.drive(), login_name())));
}

TEST_F(StartupFixture, WithARemoteChosenAnotherMachinesPlayThroughComesInAtStart) {
    SKIP_WITHOUT_RCLONE();
    testing::TempFolder remote;
    // A second launcher folder plays the other machine: it makes its own slot A and pushes it to
    // the shared remote as "DESKTOP-7".
    testing::LauncherFolder desktop;
    create_slot(desktop.paths(), "A", false);
    testing::write_text(desktop.saves() / "A" / "file0", "played on the desktop");
    const Rclone rclone("rclone", utf8_from_path(remote.path()));
    push_slot(CloudShare{desktop.paths(), rclone, "DESKTOP-7"}, "A");
    // This machine has a slot A of its own, never shared.
    fs::create_directories(folder.saves() / "A");
    // Both machines now have a slot named A, each with its own marker. The pulled one is therefore
    // expected beside the local A, under a name that tells where it came from.
    write_new_marker(folder.saves() / "A", "A");
    environment.set("MOSSGROVE_CLOUD_REMOTE", utf8_from_path(remote.path()));
    ConsoleCapture console;

    ASSERT_TRUE(start_launcher(app));
    const auto pulled = folder.saves() / "A (from DESKTOP-7)";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The pull can finish after the window is up, so the window is closed only once the pulled
        // slot has its marker. Closing it sooner could end the loop before the slot arrives.
        if (fs::exists(pulled / marker_file_name)) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "win_menu" && window->isVisible()) {
                    window->close();
                }
            }
        }
    });
    poll.start(100);
    QTimer::singleShot(20000, [] { QApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_EQ(testing::read_text(pulled / "file0"), "played on the desktop");
    const auto lines = console.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "cloud: new save A (from DESKTOP-7) from another machine"),
              lines.end())
        << console.text();
}

TEST_F(StartupFixture, WhileAnotherLauncherUsesTheLiveSaveFolderABoxSaysSoAndTheLauncherEnds) {
    testing::place_launcher_program(folder.paths().launcher_folder);
    testing::RunningLauncher first(folder.paths().launcher_folder, drive.drive());
    // This line shows the first launcher has got as far as its main window. Taking the snapshot
    // earlier would catch folders still being made by its start-up.
    ASSERT_TRUE(first.wait_for_line("fenetre menu"));
    // The temporary system drive lies under this root, so the snapshot covers the live save folder
    // as well as the launcher folder.
    const auto before = testing::tree_in_detail(folder.root());
    const std::string live = utf8_from_path(live_save_folder(drive.drive(), login_name()));
    ConsoleCapture console;
    MessageBoxAnswerer boxes({QMessageBox::Ok});
    // Works because the test program's `main` creates a `LauncherApplication`; with a plain
    // `QApplication` this cast would throw.
    auto& application = dynamic_cast<LauncherApplication&>(*QCoreApplication::instance());
    // A launcher that went on into its event loop would never end by itself.
    const QObject safety_net;
    // Bound to `safety_net`, so the timer is dropped when the test ends and cannot stop the event
    // loop of a later one.
    QTimer::singleShot(10000, &safety_net, [] { QApplication::exit(2); });

    EXPECT_EQ(run_launcher(application, app), 1);

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "MossgroveLauncher is already running");
    EXPECT_EQ(boxes.seen()[0].text, "Another launcher already uses the save folder\n" + live +
                                        "\n\nUse that one, or close it and start this one again.");
    const std::vector<std::string> line = {"another launcher already runs on LOCAL MOSSGROVE: " +
                                           live};
    // Compares the whole output, so even a "checking update.." line before the refusal would fail.
    EXPECT_EQ(console.lines(), line);
    EXPECT_TRUE(server.requests().empty()) << "the update check never asked";
    EXPECT_EQ(testing::tree_in_detail(folder.root()), before);
    EXPECT_FALSE(app.ui_root) << "every window is gone";
    // The refused start must leave the first launcher running; its destructor ends it afterwards.
    EXPECT_TRUE(first.running());
}

}  // namespace
}  // namespace mg
