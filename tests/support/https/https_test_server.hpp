// A real HTTPS server on 127.0.0.1 for tests (a python3 child process),
// trusted only through a throw-away CA made at test time.
//
//   mg::testing::HttpsTestServer server;
//   server.add_route({.path = "/file", .body = "hello"});
//   // point the code under test at server.url("/file"), trusting server.ca_file()
#pragma once

#include "child_process.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mg::testing {

// What the server answers for a path. Defaults: 200, empty body. A 200 route with a body serves
// "Range: bytes=N-" with 206 and a Content-Range (416 past the end), honouring If-Range. Every
// member has an initializer so designated initializers compile warning-free.
struct Route {
    std::string path{};  // exact request path, query not included
    int status = 200;
    std::string body{};          // sent as-is (any bytes)
    std::string body_file{};     // absolute path; streamed, so it may be huge (wins over body)
    std::string content_type{};  // default: application/octet-stream
    std::map<std::string, std::string> headers{};  // extra response headers
    std::string redirect{};          // answers 302 (or a 3xx status) with this Location
    bool prefix = false;             // match every path starting with `path`
    bool no_content_length = false;  // body ends by closing the connection
    long cut_off_after = -1;         // announce the full length, close after N body bytes
    int delay_ms = 0;                // wait before answering
    int piece_delay_ms = 0;          // pause between 64 KiB pieces of the body
    long stall_after = -1;           // send N body bytes, then go silent for minutes
    long drip_after = -1;            // send N body bytes, then the rest 2 bytes a second
    // Byte positions above are offsets in the whole body, whatever range a reply starts at.
    std::string etag{};  // sent as ETag; an If-Range must match it for a 206
    // The n-th request to this route (from 0) is closed once the body reaches cut_points[n];
    // later ones are not cut.
    std::vector<long> cut_points{};
    bool ignore_range = false;  // answer "Range: bytes=N-" with 200 and the whole body
    // A 206 reply goes on this many bytes past the range its Content-Range announces (its
    // Content-Length counts them), as a broken host might.
    long overrun_bytes = 0;
};

// A request the server received (control calls excluded).
struct RecordedRequest {
    std::string method, path, body;              // body: exact bytes
    std::map<std::string, std::string> headers;  // names lower-cased

    // Header value by case-insensitive name, "" when absent.
    std::string header(std::string_view name) const;
};

class HttpsTestServer {
  public:
    // Starts the server and waits (up to ~10 s) until it answers over
    // verified TLS. Throws std::runtime_error with the reason otherwise.
    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    std::string base_url() const;  // "https://localhost:PORT" (listening on 127.0.0.1)
    std::string url(std::string_view path) const { return base_url() + std::string(path); }
    std::string ca_file() const;  // PEM of the only CA that trusts this server
    int port() const { return port_; }

    // Adds or replaces the route for route.path.
    void add_route(const Route& route);
    // Every POST received, oldest first (webhook posts included).
    std::vector<RecordedRequest> posts();
    // Every request received, any method, oldest first.
    std::vector<RecordedRequest> requests();
    // Drops all routes and recorded requests.
    void reset();

  private:
    std::string control(const std::string& method, const std::string& what,
                        const std::string& body = {});
    [[noreturn]] void fail_start(const std::string& why);
    void shut_down();

    detail::Child child_;  // closing its stdin also ends the server if we crash
    int port_ = 0;
    std::string dir_;  // port file, stop file and server log
};

}  // namespace mg::testing
