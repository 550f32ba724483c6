#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "console_capture.hpp"
#include "core/settings.hpp"
#include "launcher_start_fixture.hpp"
#include "message_box_answerer.hpp"
#include "platform/user_environment.hpp"
#include "ui/launcher_state.hpp"
#include "ui/startup.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::MessageBoxAnswerer;

using StartupFixture = testing::LauncherStartFixture;
using testing::webhook_token;

TEST_F(StartupFixture, AMissingPictureShowsTheErrorReportAndAYesSendsIt) {
    fs::remove(folder.paths().launcher_folder / "kill_button_0.png");
    ConsoleCapture console;
    ::testing::internal::CaptureStderr();
    MessageBoxAnswerer boxes({QMessageBox::Yes});

    EXPECT_FALSE(start_launcher());

    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "An error has ocurred");
    EXPECT_NE(boxes.seen()[0].text.find("kill_button_0.png"), std::string::npos);
    EXPECT_TRUE(boxes.seen()[0].text.ends_with("\n\n Do you want to feedback ?"));

    const auto posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto message = nlohmann::json::parse(posts[0].body);
    EXPECT_EQ(message.size(), 1u);
    EXPECT_NE(message.at("content").get<std::string>().find("kill_button_0.png"),
              std::string::npos);

    EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
    EXPECT_EQ(errors.find(webhook_token), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.saves())) << "the launcher ends before its folders are made";
    EXPECT_FALSE(launcher().ui_root) << "every window is gone";
}

TEST_F(StartupFixture, FirstStartReachesTheMainWindowAndClosingItEndsTheLoop) {
    ConsoleCapture console;

    ASSERT_TRUE(start_launcher());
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
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "checking update..");
    EXPECT_EQ(lines[1], "server down") << "the loopback host has no tag listing";
    EXPECT_EQ(lines[2], "verification...");
    EXPECT_EQ(lines.back(), "Fermeture en cours..");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end of verification"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "fenetre menu"), lines.end());
    EXPECT_TRUE(fs::is_directory(folder.saves()));
    EXPECT_TRUE(fs::is_directory(folder.versions()));
    EXPECT_TRUE(fs::is_directory(live_save_folder(folder.paths().system_drive, login_name())));
}

}  // namespace
}  // namespace mg
