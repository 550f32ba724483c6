/*
 * Runs the HTTP client against an HTTPS server on the loopback interface and checks what comes
 * back: replies, refusals, streamed pieces, a time limit and a size limit. A test that expects an
 * answer adds its routes first and then asks with options that trust the server's certificate. The
 * result is judged by the reply or the thrown HttpError, and in some tests also by the requests
 * the server recorded. Two tests skip themselves, wholly or in part, when a helper gives a reason
 * why the check cannot be made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/http.hpp"
#include "error_kind_printing.hpp"
#include "https_test_server.hpp"
#include "wine_limits.hpp"

namespace mg {
namespace {

using testing::HttpsTestServer;
using testing::Route;

// gtest builds a new fixture object for each test, so routes and recorded requests do not carry
// over from one test to the next.
struct HttpFixture : ::testing::Test {
    // Options that trust the loopback server's certificate.
    HttpOptions trusted() const {
        HttpOptions options;
        options.ca_bundle = server.ca_file();
        return options;
    }

    HttpsTestServer server;
};

TEST_F(HttpFixture, GetFollowsRedirectsAndSendsAUserAgent) {
    server.add_route({.path = "/moved", .redirect = "/final"});
    server.add_route({.path = "/final", .body = "here"});

    const HttpReply reply = http_get(server.url("/moved"), trusted());

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "here");
    const auto requests = server.requests();
    // One request for /moved and one for /final. This has to be an ASSERT, since the next line
    // reads index 1 and would run past the end of a shorter list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].header("user-agent").empty());
}

TEST_F(HttpFixture, AnErrorStatusIsAReplyNotAFailure) {
    server.add_route({.path = "/broken", .status = 500, .body = "oops"});
    EXPECT_EQ(http_get(server.url("/broken"), trusted()).status, 500);
    // No route was added for /unknown, so 404 is the server's own answer. If either status were
    // thrown as an HttpError, the test would fail on the escaping exception.
    EXPECT_EQ(http_get(server.url("/unknown"), trusted()).status, 404);
}

TEST_F(HttpFixture, RefusesAServerItCannotVerify) {
    if (const std::string reason = testing::untrusted_server_check_unavailable(server);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    server.add_route({.path = "/x", .body = "secret"});
    // Called without options, so nothing names the test server's certificate file and its
    // certificate cannot be verified.
    EXPECT_THROW(http_get(server.url("/x")), HttpError);
    // An empty list shows that the client gave up before it sent the request, not merely that it
    // threw the reply away.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpFixture, RefusesPlainHttp) {
    EXPECT_THROW(http_get("http://127.0.0.1:" + std::to_string(server.port()) + "/x"), HttpError);
}

TEST_F(HttpFixture, StreamsTheBodyInPiecesNoLargerThanAsked) {
    const std::string body(300000, 'z');
    server.add_route({.path = "/big", .body = body});
    std::string received;
    std::size_t largest = 0;
    long status = 0;
    // Stays -1 if the head handler does not run, and is set to -1 if the head has no content
    // length, so neither case can pass for a real length.
    long long length = -1;

    http_get_streamed(server.url("/big"),
                      {[&](const ReplyHead& head) {
                           status = head.status;
                           length = head.content_length.value_or(-1);
                           return true;
                       },
                       [&](const char* data, std::size_t size) {
                           // The pieces may have any sizes up to the limit. With 300000 bytes and
                           // at most 81920 in a piece, at least four calls are needed, so the
                           // joined text also checks their order.
                           largest = std::max(largest, size);
                           received.append(data, size);
                       }},
                      81920, trusted());

    EXPECT_EQ(status, 200);
    EXPECT_EQ(length, 300000);
    EXPECT_EQ(received, body);
    EXPECT_LE(largest, 81920u);
}

TEST_F(HttpFixture, AStalledTransferEndsAtItsTimeLimit) {
    // The body is 200000 bytes and the route stalls after 1000, so the transfer cannot complete
    // and has to be ended by the one second limit below.
    server.add_route({.path = "/stall", .body = std::string(200000, 's'), .stall_after = 1000});
    HttpOptions options = trusted();
    options.stall_seconds = 1;
    try {
        http_get(server.url("/stall"), options);
        // FAIL records the failure and returns from the test. It throws nothing, so the handler
        // below does not catch it.
        FAIL() << "expected the stalled transfer to end";
    } catch (const HttpError& failure) {
        EXPECT_EQ(failure.kind(), ErrorKind::timeout);
    }
}

TEST_F(HttpFixture, ASecretAddressNeverAppearsInAFailure) {
    const std::string secret = "https://127.0.0.1:1/api/webhooks/1/TOKEN-xyz";
    HttpOptions options;
    // With this option the failure text must leave out the host as well as the path with its
    // token, which is why both are searched for below.
    options.secret_address = true;
    try {
        http_post_json(secret, "{}", options);
        FAIL() << "nothing listens on port 1";
    } catch (const HttpError& failure) {
        EXPECT_EQ(std::string(failure.what()).find("TOKEN-xyz"), std::string::npos);
        EXPECT_EQ(std::string(failure.what()).find("127.0.0.1"), std::string::npos);
    }
}

TEST_F(HttpFixture, AReplyLongerThanTheLimitIsRefusedWhileItArrives) {
    const std::string body(200000, 'z');
    server.add_route({.path = "/big", .body = body});
    // Without an announced length the client cannot refuse from the headers and has to count the
    // bytes as they arrive.
    server.add_route({.path = "/endless", .body = body, .no_content_length = true});
    struct Case {
        std::string path;
        std::size_t limit;
        bool accepted;
    };
    // A limit of 0 means no limit, and the limit itself is still allowed: a body of 200000 bytes
    // passes at 200000 and is refused at 199999.
    const std::vector<Case> cases = {
        {"/big", 0, true},  {"/big", 200000, true},     {"/big", 199999, false},
        {"/big", 1, false}, {"/endless", 200000, true}, {"/endless", 100000, false},
    };
    const std::string unframed_unavailable = testing::unframed_reply_check_unavailable(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        // Passes over these cases instead of skipping at once, so that the /big cases still run.
        // The skip is reported after the loop.
        if (c.path == "/endless" && !unframed_unavailable.empty()) {
            continue;
        }
        HttpOptions options = trusted();
        options.max_body_bytes = c.limit;
        options.secret_address = true;
        if (c.accepted) {
            EXPECT_EQ(http_get(server.url(c.path), options).body, body);
            continue;
        }
        try {
            http_get(server.url(c.path), options);
            // ADD_FAILURE does not return, so the remaining cases are still tried after one was
            // wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const HttpReplyTooLarge& failure) {
            EXPECT_EQ(std::string(failure.what()).find("localhost"), std::string::npos);
        }
    }
    // Skipping this late hides nothing: gtest still reports a test as failed if an expectation
    // failed before the skip.
    if (!unframed_unavailable.empty()) {
        GTEST_SKIP() << "the replies without a length: " << unframed_unavailable;
    }
}

}  // namespace
}  // namespace mg
