/*
 * Runs update_check against a local HTTPS server and checks the version string it changes, the
 * lines it prints, the question it asks and the page it opens. The fixture points the settings at
 * that server, and serve_tags decides what the tag listing answers, reached through a redirect. An
 * unreachable server, an error status or a reply that is no tag listing must end in a printed
 * line, with the version unchanged and no exception. The last test calls the listing parser
 * directly to pin its nesting limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.hpp"
#include "core/error.hpp"
#include "core/settings.hpp"
#include "app/update_check.hpp"
#include "https_test_server.hpp"
#include "scripted_interaction.hpp"
#include "temp_folder.hpp"
#include "wine_limits.hpp"

namespace mg {
namespace {

using testing::ConsoleCapture;
using testing::HttpsTestServer;
using testing::ScriptedInteraction;
using testing::TempFolder;
using testing::write_text;

constexpr const char* tags_path = "/repos/larkspur42/MossgroveLauncher/tags";
constexpr const char* release_path = "/larkspur42/MossgroveLauncher/releases/latest";

struct UpdateCheckTest : ::testing::Test {
    void SetUp() override {
        // Makes the client accept the test server's certificate; without it the requests would end
        // as if there were no network.
        settings.ca_bundle = server.ca_file();
        settings.update_tags_url = server.url(tags_path);
        settings.release_page_url = server.url(release_path);
    }

    // Tests call this several times on one server and count on the latest route for a path being
    // the one that answers.
    void serve_tags(const std::string& body, int status = 200) {
        // The release host answers the listing through a redirect, as a moved repository does.
        server.add_route({.path = tags_path, .redirect = "/api/tags"});
        server.add_route({.path = "/api/tags",
                          .status = status,
                          .body = body,
                          .content_type = "application/json"});
    }

    HttpsTestServer server;
    LauncherSettings settings;
    ScriptedInteraction interaction;
    ConsoleCapture console;
};

TEST_F(UpdateCheckTest, ComparesTheNewestTagWithTheVersionAsText) {
    // The tags are compared for equality, not for age: the older v1.1 and the differently cased
    // V1.2 both lead to the question, just as v1.3 does.
    const struct {
        const char* newest;
        std::vector<bool> answers;  // the question is asked exactly when the tag differs
        bool page_opened;
        // The suffix is added whenever the tag differs, even if the user agreed and the page was
        // opened.
        const char* version_after;
    } cases[] = {
        {"v1.2", {}, false, "v1.2"},
        {"v1.3", {true}, true, "v1.2 Not updated"},
        {"v1.3", {false}, false, "v1.2 Not updated"},
        {"v1.1", {false}, false, "v1.2 Not updated"},
        {"V1.2", {false}, false, "v1.2 Not updated"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.newest) + (row.page_opened ? " yes" : " no"));
        ScriptedInteraction asked;
        // Answers are queued before the call, because update_check asks its question while it
        // runs.
        for (bool answer : row.answers) {
            asked.answer({answer});
        }
        // A new capture for each row, so the expected lines start from an empty list.
        ConsoleCapture lines;
        // The second entry, v0.1, shows that only the first tag in the listing is taken as the
        // newest.
        serve_tags(std::string(R"([{"name": ")") + row.newest +
                   R"(", "commit": {"sha": "0"}}, {"name": "v0.1"}])");
        // update_check changes this string, so each row has to start from a new one.
        std::string version = "v1.2";
        update_check(version, asked, settings);

        EXPECT_EQ(version, row.version_after);
        std::vector<std::string> expected = {"checking update..", "sever here",
                                             std::string("newest update is :") + row.newest};
        expected.push_back(row.answers.empty() ? "updated yet" : "not updated");
        EXPECT_EQ(lines.lines(), expected);
        // Stops the test on a wrong count, so questions[0] exists whenever an answer was scripted.
        ASSERT_EQ(asked.questions.size(), row.answers.size());
        if (!row.answers.empty()) {
            EXPECT_EQ(asked.questions[0].title, "MossgroveLauncher is not up to date");
            EXPECT_EQ(asked.questions[0].text,
                      std::string("Do you want to update ? \nv1.2 => ") + row.newest);
        }
        EXPECT_EQ(asked.opened_pages, row.page_opened
                                          ? std::vector<std::string>{server.url(release_path)}
                                          : std::vector<std::string>{});
    }
    // The server keeps the requests of all the rows; the first one is enough to check the method
    // and that a user agent is sent.
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_FALSE(requests[0].header("user-agent").empty());
}

TEST_F(UpdateCheckTest, NoNetworkOrAServerErrorOnlyPrintsALine) {
    serve_tags("[]", 500);
    std::string version = "v1.2";
    update_check(version, interaction, settings);
    EXPECT_EQ(version, "v1.2");

    // A copy, so that only the address differs from the settings that reached the server above.
    LauncherSettings unreachable = settings;
    // Nothing listens on port 1 of the loopback address.
    unreachable.update_tags_url = "https://127.0.0.1:1/repos/larkspur42/MossgroveLauncher/tags";
    update_check(version, interaction, unreachable);
    EXPECT_EQ(version, "v1.2");

    // Both calls print to the fixture's capture. A server that answers with an error and one that
    // cannot be reached give different lines.
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"checking update..", "server down", "checking update..",
                                        "have u tested internet yet ?"}));
    EXPECT_TRUE(interaction.questions.empty());
}

TEST_F(UpdateCheckTest, AnUntrustedServerCountsAsNoNetwork) {
    // Some environments cannot run this check; the helper then gives a reason and the test is
    // skipped instead of failing.
    if (const std::string reason = testing::untrusted_server_check_unavailable(server);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    // The test server's certificate is no longer vouched for, so the connection is refused before
    // the listing is read. Otherwise v9 would differ from v1.2 and lead to a question.
    settings.ca_bundle.clear();
    serve_tags(R"([{"name": "v9"}])");
    std::string version = "v1.2";
    update_check(version, interaction, settings);
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"checking update..", "have u tested internet yet ?"}));
    EXPECT_EQ(version, "v1.2");
}

TEST_F(UpdateCheckTest, ReplyThatIsNotATagListingSaysServerDownAndStartUpGoesOn) {
    // A captive portal, a proxy or a moved service answers 200 with something else entirely.
    for (const char* body :
         {"<!DOCTYPE html><html><body>Sign in to the network</body></html>", "not json", "{}", "[]",
          R"({"message": "Not Found"})", R"([{"tag": "v1.3"}])", R"(["v1.3"])", R"([{"name": 13}])",
          R"([null, {"name": "v1.3"}])", ""}) {
        SCOPED_TRACE(body);
        ConsoleCapture lines;
        // The status is the default 200, so it is the content alone that gets each body rejected.
        // In the listing that begins with null, the valid second entry is not used in its place.
        serve_tags(body);
        std::string version = "v1.2";
        EXPECT_NO_THROW(update_check(version, interaction, settings));
        EXPECT_EQ(version, "v1.2");
        EXPECT_EQ(lines.lines(), (std::vector<std::string>{"checking update..", "server down"}));
    }
    EXPECT_TRUE(interaction.questions.empty());
}

TEST_F(UpdateCheckTest, ListingLargerThanAnyTagListingIsCutOffAndSaysServerDown) {
    // Valid listings both: the first tag is read only when the whole reply stays small.
    const auto listing_of_size = [](std::size_t size) {
        std::string body = R"([{"name": "v1.3"})";
        const std::string more = R"(, {"name": "v0.0.0-padding-padding-padding"})";
        while (body.size() + more.size() + 1 < size) {
            body += more;
        }
        return body + "]";
    };
    TempFolder folder;
    const auto huge = folder / "tags.json";
    // At about 16 MiB the reply has to be dropped although its first tag is v1.3. If it were read,
    // the console would show the tag instead of "server down".
    write_text(huge, listing_of_size(16 * 1024 * 1024));
    server.add_route({.path = tags_path, .body_file = huge.string()});
    std::string version = "v1.2";
    update_check(version, interaction, settings);
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"checking update..", "server down"}));
    EXPECT_EQ(version, "v1.2");

    // A long but plausible listing still counts.
    ConsoleCapture lines;
    interaction.answer({false});
    // Puts the redirect back in place of the file route, now with about 512 KiB, which must still
    // be read in full.
    serve_tags(listing_of_size(512 * 1024));
    update_check(version, interaction, settings);
    EXPECT_EQ(lines.lines(), (std::vector<std::string>{"checking update..", "sever here",
                                                       "newest update is :v1.3", "not updated"}));
}

TEST(TagListing, NestingDeeperThanAnyTagListingIsRefused) {
    // A listing whose first tag carries `extra`, two levels in.
    const auto listing_with = [](std::size_t extra_levels) {
        return R"([{"name": "v1.3", "commit": )" + std::string(extra_levels, '[') +
               std::string(extra_levels, ']') + "}]";
    };
    // The outer array and the object in it are two levels, so 62 more make exactly 64, the deepest
    // that is accepted; 63 more make 65 and are refused.
    EXPECT_EQ(newest_tag_in_listing(listing_with(62)), "v1.3") << "64 levels in all";
    for (const std::string& body :
         {listing_with(63), listing_with(10000), std::string(1024 * 1024, '[')}) {
        // Only the start of the body goes into the trace, as the last one is a megabyte of
        // brackets.
        SCOPED_TRACE(body.substr(0, 40));
        try {
            newest_tag_in_listing(body);
            FAIL() << "a listing nested deeper than 64 levels was read";
        } catch (const LauncherError& failure) {
            // Even a million brackets that are never closed must come back as an ordinary decode
            // error, not exhaust the stack.
            EXPECT_EQ(failure.kind(), ErrorKind::json_decode);
        }
    }
}

}  // namespace
}  // namespace mg
