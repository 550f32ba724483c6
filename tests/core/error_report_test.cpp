/*
 * Follows a failure from the moment it is thrown to the report a user may send. The error function
 * asks a question through the interaction, and only a yes leads to a post to the webhook in the
 * settings. ScriptedInteraction supplies the answer, HttpsTestServer records what arrives, and
 * ConsoleCapture holds what was printed. The tests also make sure that the webhook's token does
 * not reach the console or the error stream. The last test calls the two message builders
 * directly, without a server.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "console_capture.hpp"
#include "core/error.hpp"
#include "core/error_report.hpp"
#include "https_test_server.hpp"
#include "scripted_interaction.hpp"

namespace mg {
// Outside the anonymous namespace, so that the trace can name it.
namespace report_test {
// The blanks and the line break around the text are deliberate: the expected messages hold it
// trimmed, as "slot 'A' exists".
[[noreturn]] void fail_deep_inside() {
    throw LauncherError("FileExistsError", "  slot 'A' exists \n");
}
}  // namespace report_test

namespace {

using testing::ConsoleCapture;
using testing::HttpsTestServer;
using testing::ScriptedInteraction;

const std::string webhook_token(68, 'T');
const std::string webhook_path = "/api/webhooks/1234567890123456789/" + webhook_token;

// Hands back the error after the catch block has ended. The trace in the report must still name
// fail_deep_inside, so it has to travel with the returned object and cannot be taken when the
// report is written.
LauncherError raised() {
    try {
        report_test::fail_deep_inside();
    } catch (const LauncherError& failure) {
        return failure;
    }
}

// The leading :: is needed because plain "testing" inside mg means mg::testing, where the helpers
// live. The settings are put in place launcher-wide as well as kept here for the call, and
// TearDown puts the defaults back so that no later test sees this server.
struct ReportFixture : ::testing::Test {
    void SetUp() override {
        settings.feedback_webhook_url = server.url(webhook_path);
        settings.ca_bundle = server.ca_file();
        set_launcher_settings(settings);
    }
    void TearDown() override { set_launcher_settings(LauncherSettings{}); }

    HttpsTestServer server;
    LauncherSettings settings;
    ScriptedInteraction interaction;
};

TEST_F(ReportFixture, AsksWithTheShortMessageAndSendsNothingOnNo) {
    interaction.answer({false});
    ConsoleCapture console;

    error(raised(), interaction, settings);

    // The length is asserted before the first element is used, since an empty list would make the
    // index invalid.
    ASSERT_EQ(interaction.questions.size(), 1u);
    EXPECT_EQ(interaction.questions[0].title, "An error has ocurred");
    EXPECT_EQ(interaction.questions[0].text,
              "FileExistsError: slot 'A' exists\n\n Do you want to feedback ?");
    EXPECT_TRUE(server.posts().empty());
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(ReportFixture, YesPostsTraceThenDescriptionBetweenBackQuotes) {
    interaction.answer({true});
    ConsoleCapture console;

    error(raised(), interaction, settings);

    const auto posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, webhook_path);
    EXPECT_EQ(posts[0].header("content-type"), "application/json");
    const auto message = nlohmann::json::parse(posts[0].body);
    ASSERT_EQ(message.size(), 1u) << "one member only";
    const std::string content = message.at("content");
    // Makes room for two fences of three characters; with less, the unsigned subtractions below
    // would wrap around.
    ASSERT_GE(content.size(), 6u);
    EXPECT_EQ(content.substr(0, 3), "```");
    EXPECT_EQ(content.substr(content.size() - 3), "```");
    // Drops both fences: a content of 9 characters leaves the 3 in the middle.
    const std::string report = content.substr(3, content.size() - 6);
    const std::string description = "FileExistsError: slot 'A' exists";
    EXPECT_EQ(report.substr(report.size() - description.size()), description)
        << "the description comes last";
    EXPECT_NE(report.find("fail_deep_inside"), std::string::npos) << "the trace comes first:\n"
                                                                  << report;
    EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
}

TEST_F(ReportFixture, AFailedPostPrintsNoConectionAndNeverTheAddress) {
    // Nothing listens on port 1; the address carries the secret token all the same.
    settings.feedback_webhook_url = "https://127.0.0.1:1" + webhook_path;
    // The user agrees, so the attempt to post is really made and fails at the connection.
    interaction.answer({true});
    ConsoleCapture console;
    ::testing::internal::CaptureStderr();

    error(raised(), interaction, settings);

    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The whole console output is compared, so any extra line, such as a detailed network error,
    // fails the test.
    EXPECT_EQ(console.lines(), std::vector<std::string>{"no conection"});
    EXPECT_EQ(errors.find(webhook_token), std::string::npos);
}

TEST_F(ReportFixture, AnUntrustedWebhookCountsAsNoConection) {
    // Without the server's authority file its certificate cannot be verified. The settings are
    // stored again so that the launcher-wide ones match those passed to the call.
    settings.ca_bundle.clear();
    set_launcher_settings(settings);
    interaction.answer({true});
    ConsoleCapture console;

    error(raised(), interaction, settings);

    EXPECT_EQ(console.lines(), std::vector<std::string>{"no conection"});
    // The connection ends before the request is sent, so the report itself never reaches the
    // server.
    EXPECT_TRUE(server.posts().empty());
}

TEST_F(ReportFixture, WithoutAWebhookAYesSaysSoAndPostsNothing) {
    settings.feedback_webhook_url.clear();
    interaction.answer({true});
    ConsoleCapture console;

    error(raised(), interaction, settings);

    ASSERT_EQ(console.lines().size(), 1u);
    // The message names the variable, so the user learns which setting is absent.
    EXPECT_NE(console.lines()[0].find("MOSSGROVE_FEEDBACK_WEBHOOK_URL"), std::string::npos);
    // Checks requests of any kind, not only posts.
    EXPECT_TRUE(server.requests().empty());
}

TEST(FailureMessages, ForeignExceptionsAreNamedByTheirType) {
    const std::runtime_error failure("  disk full ");
    // An exception that is no LauncherError has no kind of its own, so its readable C++ type
    // stands in front, and its text is trimmed like the others.
    EXPECT_EQ(short_failure_message(failure), "std::runtime_error: disk full");
    // The raw string shows the JSON as it is sent: the quotes inside the text are escaped by a
    // backslash.
    EXPECT_EQ(feedback_message("a \"quoted\" line"), R"({"content":"```a \"quoted\" line```"})");
    // The byte 0xff never occurs in UTF-8, and the JSON library by default throws when it writes
    // such text. Paths on Linux can hold any such byte, and reporting an error must not raise
    // another.
    EXPECT_NO_THROW(feedback_message("bad byte \xff in a path"));
}

}  // namespace
}  // namespace mg
