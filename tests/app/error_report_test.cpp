/*
 * Checks the error report from the question to the post. The fixture points the settings at a
 * local HTTPS server and scripts the player's answer; each test raises a failure, passes it to
 * show_error_report, then looks at the question, the requests the server received and the console.
 * The last tests call the text functions directly, without a server. Helpers raise failures at a
 * known depth and count characters as the webhook does, so that the length limit can be checked
 * exactly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/error_report.hpp"
#include "console_capture.hpp"
#include "core/error.hpp"
#include "https_test_server.hpp"
#include "scripted_interaction.hpp"
#include "wine_limits.hpp"

namespace mg {
// Outside the anonymous namespace, so that the trace can name it.
namespace report_test {
// The blanks and the newline around the text are deliberate: the tests expect the message without
// them.
[[noreturn]] void fail_deep_inside() {
    throw LauncherError(ErrorKind::file_exists, "  slot 'A' exists \n");
}

// A failure raised `depth` calls down, with `description` as its text. The volatile read after
// the call keeps each call a frame of its own.
__attribute__((noinline)) int fail_calls_down(int depth, const std::string& description) {
    if (depth > 0) {
        const volatile int here = depth;
        return fail_calls_down(depth - 1, description) + here;
    }
    throw LauncherError(ErrorKind::file_not_found, description);
}
}  // namespace report_test

namespace {

using testing::ConsoleCapture;
using testing::HttpsTestServer;
using testing::ScriptedInteraction;

// A made-up token, long and uniform, so that a search of the output finds it wherever it leaks.
const std::string webhook_token(68, 'T');
const std::string webhook_path = "/api/webhooks/1234567890123456789/" + webhook_token;

// The stack has unwound by the time the report is made, so the trace has to travel inside the
// returned exception.
LauncherError raised() {
    try {
        report_test::fail_deep_inside();
    } catch (const LauncherError& failure) {
        return failure;
    }
}

LauncherError raised_calls_down(int depth, const std::string& description) {
    try {
        report_test::fail_calls_down(depth, description);
    } catch (const LauncherError& failure) {
        return failure;
    }
    // Reached only if the call returns without throwing, which would make the test meaningless.
    throw std::logic_error("fail_calls_down returned");
}

// Characters as the webhook counts them: each character outside the basic plane counts twice,
// each byte that is not UTF-8 once (it arrives as a replacement character).
std::size_t webhook_length(const std::string& text) {
    std::size_t length = 0;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // Continuation bytes (10xxxxxx) add nothing, so a character counts once, at its first
        // byte: C3 A9 gives 1.
        length += (b & 0xC0) != 0x80 ? 1 : 0;
        // A lead byte from F0 up starts a four-byte character, which needs a second unit: F0 9F 8C
        // B2 gives 2.
        length += b >= 0xF0 ? 1 : 0;
    }
    return length;
}

struct ReportFixture : ::testing::Test {
    void SetUp() override {
        settings.feedback_webhook_url = server.url(webhook_path);
        // Without the server's own authority the post would fail, as the untrusted webhook test
        // shows.
        settings.ca_bundle = server.ca_file();
    }

    HttpsTestServer server;
    LauncherSettings settings;
    ScriptedInteraction interaction;
};

TEST_F(ReportFixture, AsksWithTheShortMessageAndSendsNothingOnNo) {
    interaction.answer({false});
    ConsoleCapture console;

    show_error_report(raised(), interaction, settings);

    ASSERT_EQ(interaction.questions.size(), 1u);
    EXPECT_EQ(interaction.questions[0].title, "An error has ocurred");
    EXPECT_EQ(interaction.questions[0].text,
              "FileExistsError: slot 'A' exists\n\n Do you want to feedback ?");
    EXPECT_TRUE(server.posts().empty());
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(ReportFixture, YesPostsTraceThenDescriptionBetweenBackQuotes) {
    // The trace is checked by function name, so the test is skipped where names cannot be had; the
    // reason is empty when they can.
    if (const std::string reason = testing::function_names_check_unavailable(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    interaction.answer({true});
    ConsoleCapture console;

    show_error_report(raised(), interaction, settings);

    const auto posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, webhook_path);
    EXPECT_EQ(posts[0].header("content-type"), "application/json");
    const auto message = nlohmann::json::parse(posts[0].body);
    ASSERT_EQ(message.size(), 1u) << "one member only";
    const std::string content = message.at("content");
    ASSERT_GE(content.size(), 6u);
    EXPECT_EQ(content.substr(0, 3), "```");
    EXPECT_EQ(content.substr(content.size() - 3), "```");
    // Three back quotes at each end make the 6 characters taken off.
    const std::string report = content.substr(3, content.size() - 6);
    const std::string description = "FileExistsError: slot 'A' exists";
    EXPECT_EQ(report.substr(report.size() - description.size()), description)
        << "the description comes last";
    EXPECT_NE(report.find("fail_deep_inside"), std::string::npos) << "the trace comes first:\n"
                                                                  << report;
    // The webhook's address grants the right to post, so its token must not reach the console even
    // when the post succeeds.
    EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
}

TEST_F(ReportFixture, LongReportIsFittedWithinTheWebhookLimit) {
    if (const std::string reason = testing::function_names_check_unavailable(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    // The webhook refuses a content longer than 2,000 characters.
    const std::string deep_folder = "/home/player/" + std::string(230, 'f') + "/saves/A";
    // Over the limit of 2,000 by itself, so no room is left for a trace and the description has to
    // be cut.
    const std::string long_text(2500, 'x');
    struct Case {
        std::string name;
        int depth;
        std::string description;  // what the report must end with
        bool trace_shown;
    };
    // Sixty calls give a trace too long to fit whole. The second description mixes characters of
    // two and four bytes with two bytes that are not UTF-8, so a limit counted in bytes and one
    // counted in characters would differ.
    const std::vector<Case> cases = {
        {"deep launcher folder", 60,
         "FileNotFoundError: no such file: '" + deep_folder + "/mossgrove.ini'", true},
        {"wide characters", 60,
         "FileNotFoundError: " + std::string(600, 'a') + "\xc3\xa9\xc3\xa9" +
             "\xf0\x9f\x8c\xb2 \xff\xfe",
         true},
        {"description alone too long", 5, "FileNotFoundError: " + long_text, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous case's post, so that exactly one is expected each time.
        server.reset();
        interaction.answer({true});
        ConsoleCapture console;

        // The error kind supplies "FileNotFoundError", so only the text after the first ": " is
        // thrown: the colon is at 17 and the text starts at 19.
        show_error_report(
            raised_calls_down(c.depth, c.description.substr(c.description.find(": ") + 2)),
            interaction, settings);

        const auto posts = server.posts();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_TRUE(console.lines().empty());
        const std::string content = nlohmann::json::parse(posts[0].body).at("content");
        // Measured after parsing, on the text the webhook would see, with its back quotes but
        // without the JSON escapes.
        EXPECT_LE(webhook_length(content), 2000u) << content;
        ASSERT_GE(content.size(), 6u);
        EXPECT_TRUE(content.starts_with("```") && content.ends_with("```"));
        const std::string report = content.substr(3, content.size() - 6);
        if (c.trace_shown) {
            // Passes the expected text through the same replacement of bad bytes that the posted
            // one went through. Non-ASCII characters stay as they are, and the quotes that dump()
            // adds are cut off below.
            const std::string description =
                nlohmann::json(c.description)
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            EXPECT_TRUE(report.ends_with(description.substr(1, description.size() - 2)))
                << "the description whole, at the end:\n"
                << report;
            EXPECT_TRUE(report.starts_with("Traceback")) << report;
            EXPECT_NE(report.find("fail_calls_down"), std::string::npos)
                << "the innermost calls are kept:\n"
                << report;
            // Shows that the trace really was shortened, so the case does test the fitting.
            EXPECT_NE(report.find("left out"), std::string::npos) << report;
            std::istringstream lines(report);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("  at ")) {
                    // Only frame lines are held to this, since the first description has a path of
                    // its own. A path in a frame would use up room and show the folders of the
                    // build.
                    EXPECT_EQ(line.find('/'), std::string::npos) << "a path in a frame: " << line;
                }
            }
        } else {
            EXPECT_TRUE(report.starts_with("FileNotFoundError: xxxx")) << report;
            // A cut description ends with a mark, so the reader can tell that text is missing.
            EXPECT_TRUE(report.ends_with("x [...]")) << report;
        }
    }
}

TEST_F(ReportFixture, AReportTheWebhookRefusesPrintsALine) {
    // Statuses 200 and 204 both count as accepted and print nothing; the refusals all give the
    // same line.
    const struct {
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {204, {}},
        {200, {}},
        {400, {"feedback refused"}},
        {401, {"feedback refused"}},
        {404, {"feedback refused"}},
        {429, {"feedback refused"}},
        {500, {"feedback refused"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The body is the same for each status, so the status alone must decide the outcome.
        server.add_route({.path = webhook_path,
                          .status = c.status,
                          .body = R"({"content": ["Must be 2000 or fewer in length."]})",
                          .content_type = "application/json"});
        interaction.answer({true});
        ConsoleCapture console;

        show_error_report(raised(), interaction, settings);

        EXPECT_EQ(console.lines(), c.lines);
        EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
    }
}

TEST_F(ReportFixture, TheReportGoesToTheWebhookOnlyAndNeverFollowsARedirect) {
    // The target carries the token too, so the searches below would also catch a printed redirect
    // address.
    const std::string elsewhere = "/collector/" + webhook_token;
    // Clients commonly turn a 301, 302 or 303 into a GET, while 307 and 308 repeat the POST with
    // its body. That is why all requests are counted below, not only posts.
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.reset();
        server.add_route({.path = webhook_path, .status = status, .redirect = elsewhere});
        interaction.answer({true});
        ConsoleCapture console;
        ::testing::internal::CaptureStderr();

        show_error_report(raised(), interaction, settings);

        const std::string errors = ::testing::internal::GetCapturedStderr();
        const auto requests = server.requests();
        // Must stop the test here: the checks below read the first and last request.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.size(), 1u) << "only the post to the webhook, never one to "
                                       << requests.back().method << " " << requests.back().path;
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, webhook_path);
        // A redirect is no acceptance of the report.
        EXPECT_EQ(console.lines(), std::vector<std::string>{"feedback refused"});
        EXPECT_EQ(console.text().find(webhook_token), std::string::npos);
        EXPECT_EQ(errors.find(webhook_token), std::string::npos);
    }
}

TEST_F(ReportFixture, AFailedPostPrintsNoConectionAndNeverTheAddress) {
    // Nothing listens on port 1; the address carries the secret token all the same.
    settings.feedback_webhook_url = "https://127.0.0.1:1" + webhook_path;
    interaction.answer({true});
    ConsoleCapture console;
    ::testing::internal::CaptureStderr();

    show_error_report(raised(), interaction, settings);

    // The error output is searched as well as the console, since a failed connection is where an
    // address is easily printed.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.lines(), std::vector<std::string>{"no conection"});
    EXPECT_EQ(errors.find(webhook_token), std::string::npos);
}

TEST_F(ReportFixture, AnUntrustedWebhookCountsAsNoConection) {
    if (const std::string reason = testing::untrusted_server_check_unavailable(server);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    // The server still runs, but its certificate no longer leads to an authority the client
    // accepts.
    settings.ca_bundle.clear();
    interaction.answer({true});
    ConsoleCapture console;

    show_error_report(raised(), interaction, settings);

    EXPECT_EQ(console.lines(), std::vector<std::string>{"no conection"});
    // The report must not have been sent before the certificate was refused.
    EXPECT_TRUE(server.posts().empty());
}

TEST_F(ReportFixture, WithoutAWebhookAYesSaysSoAndPostsNothing) {
    settings.feedback_webhook_url.clear();
    interaction.answer({true});
    ConsoleCapture console;

    show_error_report(raised(), interaction, settings);

    ASSERT_EQ(console.lines().size(), 1u);
    // The line names the variable to set, so the player can act on it.
    EXPECT_NE(console.lines()[0].find("MOSSGROVE_FEEDBACK_WEBHOOK_URL"), std::string::npos);
    // The server is up and would have recorded any request, whatever its method.
    EXPECT_TRUE(server.requests().empty());
}

TEST(FailureMessages, ForeignExceptionsAreNamedByTheirType) {
    const std::runtime_error failure("  disk full ");
    EXPECT_EQ(short_failure_message(failure), "std::runtime_error: disk full");
    EXPECT_EQ(feedback_message("a \"quoted\" line"), R"({"content":"```a \"quoted\" line```"})");
    // The JSON library throws on text that is not UTF-8 unless told to replace it, and a failure
    // while reporting a failure would lose the report.
    EXPECT_NO_THROW(feedback_message("bad byte \xff in a path"));
}

TEST(FailureMessages, FittedReportKeepsTheInnermostCallsAndTheWholeDescription) {
    std::string trace;
    // The lines differ in length, 8 characters with the newline up to f9 and 9 from f10, 890 in
    // all. With the heading and description that makes 943, so a limit of 5000 keeps everything.
    for (int i = 0; i < 100; ++i) {
        trace += "  at f" + std::to_string(i) + "\n";
    }
    const std::string description = "ValueError: bad \xc3\xa9";  // 17 characters
    const std::string heading = "Traceback (most recent call first):\n";
    // 83: the heading (36), the line counting all 100 calls (30) and the description, exactly.
    for (const std::size_t limit : {5000, 300, 83, 82, 17, 16, 7}) {
        SCOPED_TRACE(limit);
        const std::string report = fitted_failure_report(trace, description, limit);
        EXPECT_LE(webhook_length(report), limit) << report;
        if (limit >= 17) {
            EXPECT_TRUE(report.ends_with(description)) << report;
        } else {
            // The mark takes 6 characters: a limit of 16 leaves "ValueError [...]" and a limit of
            // 7 leaves "V [...]".
            EXPECT_EQ(report, description.substr(0, limit - 6) + " [...]");
            continue;
        }
        if (limit == 5000) {
            EXPECT_EQ(report, heading + trace + description);
            continue;
        }
        // At 82 the heading and the count no longer fit beside the description, so both go, rather
        // than leaving a heading with no trace under it.
        if (limit < 83) {
            EXPECT_EQ(report, description);
            continue;
        }
        // Calls f0, f1, ... in order, then the count of those left out.
        std::istringstream lines(report.substr(heading.size()));
        std::string line;
        int kept = 0;
        // Stops at the first line that is not the next call, which leaves the count in `line`. At
        // 83 that happens at once, with 0 kept and 100 left out.
        while (std::getline(lines, line) && line == "  at f" + std::to_string(kept)) {
            ++kept;
        }
        EXPECT_EQ(line, "  ... " + std::to_string(100 - kept) + " more calls left out") << report;
        // Another call takes at most 9 characters, so less than that may stay unused. At 300, 25
        // calls fit: 36 + 215 + 29 + 17 = 297, and one more would make 306.
        EXPECT_GT(webhook_length(report), limit - 10) << "the room is used";
    }
}

}  // namespace
}  // namespace mg
