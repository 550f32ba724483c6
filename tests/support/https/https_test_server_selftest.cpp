// Checks that the loopback HTTPS test server really serves verified TLS and
// that its control API records what clients send.
#include "https_test_server.hpp"
#include "system.hpp"
#include "wine_limits.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using mg::testing::HttpsTestServer;

// Holds the curl result beside the reply, because some tests expect the transfer to fail. status
// stays 0 when no response arrived.
struct Fetched {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::string effective_url;
};

// Must return the full byte count; curl treats any other value as a write error and stops the
// transfer.
size_t append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

bool curl_at_least(unsigned major, unsigned minor) {
    // version_num packs major, minor and patch into one byte each. For 8.11 the bound is 0x080B00,
    // which 8.10.1 (0x080A01) does not reach and every 8.11 patch release does.
    return curl_version_info(CURLVERSION_NOW)->version_num >= ((major << 16) | (minor << 8));
}

// ca_file empty = the client's default trust store.
Fetched fetch(const std::string& url, const std::string& ca_file, bool follow = false,
              const std::string* post_body = nullptr) {
    Fetched out;
    CURL* h = curl_easy_init();
    // Built on each call but attached only for a POST; curl_slist_free_all below releases it in
    // both cases.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (!ca_file.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "MossgroveSelftest/1");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &out.body);
    // Setting POSTFIELDS is what turns the request into a POST. curl keeps only the pointer, so
    // the string must live through curl_easy_perform.
    if (post_body) {
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(post_body->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, post_body->c_str());
    }
    // The result is stored, not checked, and whatever body arrived before an error stays in out.
    out.result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    // This string belongs to the curl handle, so it has to be copied before curl_easy_cleanup.
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective)
        out.effective_url = effective;
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return out;
}

TEST(HttpsTestServer, RouteAnswersOverVerifiedTlsByIpAndHostName) {
    HttpsTestServer server;
    // The length is given because the literal contains a zero byte at which a plain conversion
    // would stop: 3 + 1 + 3 + 1 = 8 bytes.
    const std::string binary("bin\0ary\xff", 8);  // bytes that must survive the control API
    server.add_route({.path = "/files/a.bin", .body = binary, .headers = {{"X-Mark", "42"}}});

    // The query must not keep the route from matching, and the recorded path is checked below to
    // come without it.
    Fetched by_name = fetch(server.url("/files/a.bin?token=1"), server.ca_file());
    ASSERT_EQ(by_name.result, CURLE_OK) << curl_easy_strerror(by_name.result);
    EXPECT_EQ(by_name.status, 200);
    EXPECT_EQ(by_name.body, binary);

    // The certificate's IP address entry: matched by curl with OpenSSL (Linux), and on Windows by
    // curl's Schannel only from 8.11 on; before, the address is refused as a name mismatch.
    const bool ip_entry_matched = !mg::testing::on_windows() || curl_at_least(8, 11);
    // Same route, but with the address in the URL, so verification depends on the certificate's IP
    // entry instead of its host name.
    Fetched by_ip = fetch("https://127.0.0.1:" + std::to_string(server.port()) + "/files/a.bin",
                          server.ca_file());
    EXPECT_EQ(by_ip.result, ip_entry_matched ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION)
        << curl_easy_strerror(by_ip.result);
    EXPECT_EQ(by_ip.body, ip_entry_matched ? binary : "");

    // Exact matching: a longer path is not served by the route.
    EXPECT_EQ(fetch(server.url("/files/a.bin.sig"), server.ca_file()).status, 404);

    auto seen = server.requests();
    // Three fetches were made, and the one answered with 404 counts too. Where the address is
    // refused, the handshake fails before a request is sent, which leaves two.
    ASSERT_EQ(seen.size(), ip_entry_matched ? 3u : 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/files/a.bin");  // query removed
    EXPECT_EQ(seen[0].header("User-Agent"), "MossgroveSelftest/1");
}

TEST(HttpsTestServer, RedirectRouteIsFollowed) {
    HttpsTestServer server;
    // The route keeps its default status of 200, yet the unfollowed fetch at the end sees 302:
    // setting redirect is enough to change the answer.
    server.add_route({.path = "/old", .redirect = "/new"});
    server.add_route({.path = "/new", .body = "moved here", .content_type = "text/plain"});

    Fetched f = fetch(server.url("/old"), server.ca_file(), /*follow=*/true);
    ASSERT_EQ(f.result, CURLE_OK) << curl_easy_strerror(f.result);
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, "moved here");
    // The final URL shows that the client itself moved on to /new, and that the body did not
    // simply come from /old.
    EXPECT_EQ(f.effective_url, server.url("/new"));

    Fetched unfollowed = fetch(server.url("/old"), server.ca_file());
    EXPECT_EQ(unfollowed.status, 302);
}

TEST(HttpsTestServer, WebhookPostIsRecordedAndResetClearsIt) {
    HttpsTestServer server;
    const std::string payload = R"({"content":"Mossgrove started \u00e9"})";
    Fetched f = fetch(server.url("/api/webhooks/123/secret"), server.ca_file(), false, &payload);
    ASSERT_EQ(f.result, CURLE_OK) << curl_easy_strerror(f.result);
    // No route was added for this path: the server answers webhook posts with 204 by itself.
    EXPECT_EQ(f.status, 204);

    auto posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/api/webhooks/123/secret");
    EXPECT_EQ(posts[0].body, payload);
    EXPECT_EQ(posts[0].header("content-type"), "application/json");

    server.reset();
    // Both lists are read again, as reset has to empty the posts as well as the full request
    // record.
    EXPECT_TRUE(server.posts().empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpsTestServer, ClientWithoutTheTestCaRejectsTheServer) {
    HttpsTestServer server;
    // Some environments cannot run this check; the helper then returns a reason and the test is
    // skipped, not failed.
    if (const std::string reason = mg::testing::untrusted_server_check_unavailable(server);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    server.add_route({.path = "/secret", .body = "must not be read"});

    // With an empty ca_file, fetch leaves CAINFO alone and curl uses its default trust store,
    // which should not know the throw-away CA.
    Fetched f = fetch(server.url("/secret"), /*ca_file=*/"");
    EXPECT_EQ(f.result, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(f.result);
    // An empty body shows that nothing of the route leaked through before verification failed.
    EXPECT_TRUE(f.body.empty());
    EXPECT_TRUE(server.requests().empty());  // the handshake failed before any request
}

}  // namespace
