/*
 * Runs a python3 HTTPS server as a child process and drives it through its own control URLs. The
 * constructor starts the child, waits for a port number in a file, then for a TCP connection, and
 * finally makes one verified request; a failure at any of these stages goes through fail_start,
 * which cleans up and throws. Afterwards routes go out as JSON and recorded requests come back as
 * JSON, both by way of control. The temporary directory carries the port file, the stop file and
 * the log, so it has to outlive the child's use of them.
 */
#include "https_test_server.hpp"

#include "base64.hpp"
#include "child_process.hpp"
#include "control_client.hpp"
#include "test_certificates.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#ifndef MG_HTTPS_SERVER_SCRIPT
#error \
    "MG_HTTPS_SERVER_SCRIPT must name https_server.py (set by tests/support/https/CMakeLists.txt)"
#endif

namespace mg::testing {
namespace {

using detail::test_certificates;
using json = nlohmann::json;
// The timeout messages in the constructor spell out "10 s", so they must change together with this
// value.
constexpr auto kStartTimeout = std::chrono::seconds(10);

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter is needed because tolower is undefined for negative values,
    // which a plain char above 0x7f can have.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The port file holds one decimal number once the server listens.
int read_port(const std::string& port_file) {
    std::string text = detail::read_text_file(port_file);
    // The newline marks a complete number. If only "44" of "44321\n" has been written, this
    // returns 0 and the caller polls again instead of trying port 44.
    if (text.empty() || text.back() != '\n')
        return 0;
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

json route_to_json(const Route& r) {
    // Path, status and one of the two body forms are always sent; the other keys appear only when
    // they differ from the Route defaults.
    json j = {{"path", r.path}, {"status", r.status}};
    // Bytes travel as base64 so any body survives JSON.
    if (!r.body_file.empty())
        j["body_file"] = detail::program_path(r.body_file);  // read by the server's own system
    else
        j["body_base64"] = detail::base64_encode(r.body);
    if (!r.content_type.empty())
        j["content_type"] = r.content_type;
    if (!r.headers.empty())
        j["headers"] = r.headers;
    if (!r.redirect.empty())
        j["redirect"] = r.redirect;
    if (r.prefix)
        j["prefix"] = true;
    if (r.no_content_length)
        j["no_content_length"] = true;
    // For byte positions 0 is a real value (cut before the first body byte) and -1 means off,
    // hence >= 0. The delays use > 0, since there 0 already means none.
    if (r.cut_off_after >= 0)
        j["cut_off_after"] = r.cut_off_after;
    if (r.delay_ms > 0)
        j["delay_ms"] = r.delay_ms;
    if (r.piece_delay_ms > 0)
        j["piece_delay_ms"] = r.piece_delay_ms;
    if (r.stall_after >= 0)
        j["stall_after"] = r.stall_after;
    if (r.drip_after >= 0)
        j["drip_after"] = r.drip_after;
    if (!r.etag.empty())
        j["etag"] = r.etag;
    if (!r.cut_points.empty())
        j["cut_points"] = r.cut_points;
    if (r.ignore_range)
        j["ignore_range"] = true;
    if (r.overrun_bytes > 0)
        j["overrun_bytes"] = r.overrun_bytes;
    return j;
}

std::vector<RecordedRequest> parse_recorded(const std::string& text) {
    std::vector<RecordedRequest> out;
    for (const auto& item : json::parse(text)) {
        RecordedRequest r;
        // at() throws when a key is missing, so a malformed record fails the test instead of
        // appearing as an empty field.
        r.method = item.at("method").get<std::string>();
        r.path = item.at("path").get<std::string>();
        r.body = detail::base64_decode(item.at("body_base64").get<std::string>());
        r.headers = item.at("headers").get<std::map<std::string, std::string>>();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
    // Stored names are lower-case, so lowering the wanted one is enough: "User-Agent" finds
    // "user-agent".
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

HttpsTestServer::HttpsTestServer() {
    const auto& certs = test_certificates();
    // Set before anything that can fail, because fail_start and shut_down find the log and the
    // files to delete through dir_.
    dir_ = detail::make_temp_dir("mg-https-server-");
    const std::string port_file = dir_ + "/port";
    const std::string log_file = dir_ + "/server.log";
    using detail::program_path;

    try {
        // The server ends when its stdin closes, when this process ends, or when the stop
        // file appears (the one way left where the server cannot be given a pipe).
        child_ =
            detail::spawn({MG_PYTHON3_PROGRAM, program_path(MG_HTTPS_SERVER_SCRIPT), "--cert",
                           program_path(certs.cert_file), "--key", program_path(certs.key_file),
                           "--port-file", program_path(port_file), "--stop-file",
                           program_path(dir_ + "/stop"), "--watch-stdin", "--watch-parent"},
                          detail::SpawnOptions{log_file, true});
    } catch (const std::exception& e) {
        fail_start(e.what());
    }

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (true) {
        int code = 0;
        // Checked first in each round, so a crash is reported at once with its exit code. For a
        // child whose exit cannot be observed this stays false and the deadline ends the wait.
        if (detail::has_exited(child_, code)) {
            // The exit has been seen, so the child is dropped before fail_start leads to stop; its
            // process id may no longer be ours.
            child_ = {};
            fail_start("python3 exited with code " + std::to_string(code));
        }
        if (port_ == 0)
            port_ = read_port(port_file);
        // A port number in the file is not taken as proof; the loop ends only when a connection
        // succeeds.
        if (port_ != 0 && detail::loopback_accepts(port_))
            break;
        if (std::chrono::steady_clock::now() > deadline)
            fail_start(port_ == 0 ? "no port reported within 10 s"
                                  : "port " + std::to_string(port_) + " not accepting within 10 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One verified round trip proves TLS and the CA work before any test runs.
    try {
        control("GET", "requests");
    } catch (const std::exception& e) {
        fail_start(e.what());
    }
}

HttpsTestServer::~HttpsTestServer() {
    shut_down();
}

void HttpsTestServer::shut_down() {
    if (!dir_.empty()) {
        // Written before stop, because a child without a pipe or process handle gets no other
        // signal from here.
        std::ofstream(detail::from_utf8(dir_ + "/stop")).put('\n');
    }
    detail::stop(child_);
    if (!dir_.empty()) {
        // The error_code overload keeps remove_all from throwing on file system errors, as this
        // also runs in the destructor. Clearing dir_ afterwards turns a repeated call into a no-op
        // for the files.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

void HttpsTestServer::fail_start(const std::string& why) {
    // The log must be read first, since shut_down deletes the directory that holds it.
    std::string log = dir_.empty() ? "" : detail::read_text_file(dir_ + "/server.log");
    shut_down();  // the destructor does not run when the constructor throws
    throw std::runtime_error("HTTPS test server did not start: " + why +
                             (log.empty() ? "" : "\nserver output:\n" + log));
}

std::string HttpsTestServer::base_url() const {
    // By name: curl's Schannel before 8.11 matches no IP address entry of a certificate.
    return "https://localhost:" + std::to_string(port_);
}

std::string HttpsTestServer::ca_file() const {
    return test_certificates().ca_file;
}

std::string HttpsTestServer::control(const std::string& method, const std::string& what,
                                     const std::string& body) {
    auto reply =
        detail::control_request(base_url() + "/__control/" + what, ca_file(), method, body);
    // Control calls succeed with exactly 200; any other status throws with the server's reply
    // text, so a rejected route shows up where it was added.
    if (reply.status != 200) {
        throw std::runtime_error("HTTPS test server refused " + what + " (" +
                                 std::to_string(reply.status) + "): " + reply.body);
    }
    return reply.body;
}

void HttpsTestServer::add_route(const Route& route) {
    control("POST", "route", route_to_json(route).dump());
}

std::vector<RecordedRequest> HttpsTestServer::posts() {
    return parse_recorded(control("GET", "posts"));
}

std::vector<RecordedRequest> HttpsTestServer::requests() {
    return parse_recorded(control("GET", "requests"));
}

void HttpsTestServer::reset() {
    control("POST", "reset", "{}");
}

}  // namespace mg::testing
