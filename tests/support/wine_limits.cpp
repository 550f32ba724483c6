/*
 * Tells tests that depend on Windows behaviour whether this Wine can run them. Each check first
 * asks for the Wine version and returns an empty string when there is none, so real Windows runs
 * no probe. Under Wine the network checks share one fetch, the trace check looks for its own
 * frame, and the window check goes by Wine's presence alone.
 */
#include "wine_limits.hpp"

#include <curl/curl.h>

#include "platform/stacktrace.hpp"
#include "system.hpp"

namespace mg::testing {
namespace {

// Returning the full size tells curl the body was taken; without a callback curl would print it to
// standard output.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Returns curl's transfer result, not the HTTP status: an error page still gives CURLE_OK. An
// empty `ca_file` leaves curl's own default in place.
CURLcode fetch(const std::string& url, const std::string& ca_file) {
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (!ca_file.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return result;
}

}  // namespace

// Outside the anonymous namespace, so that it is exported and can be named. Not inlined: the
// trace must hold a frame of its own.
__attribute__((noinline)) std::string trace_from_a_named_function() {
    std::string trace = capture_stacktrace(0);
    trace += ' ';  // keeps the call from being a tail call
    return trace;
}

std::string trace_from_a_named_function();

std::string untrusted_server_check_unavailable(HttpsTestServer& server) {
    const std::string wine = wine_version();
    if (wine.empty()) {
        return {};
    }
    const CURLcode result = fetch(server.url("/__control/requests"), "");
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
        return {};
    }
    return wine +
           "'s Schannel accepts a certificate from no trusted CA when curl is given no "
           "CA file (curl said: " +
           curl_easy_strerror(result) + "); Windows refuses it";
}

// The route sends the body "end" with no Content-Length, so the close is what ends it. Passing the
// server's CA file keeps a certificate refusal from being taken for a bad close.
std::string unframed_reply_check_unavailable(HttpsTestServer& server) {
    const std::string wine = wine_version();
    if (wine.empty()) {
        return {};
    }
    server.add_route({.path = "/unframed-reply-probe", .body = "end", .no_content_length = true});
    const CURLcode result = fetch(server.url("/unframed-reply-probe"), server.ca_file());
    if (result == CURLE_OK) {
        return {};
    }
    return wine + "'s Schannel reports the server's TLS close as a failure (curl said: " +
           curl_easy_strerror(result) + "), so a reply without a length cannot end cleanly";
}

std::string function_names_check_unavailable() {
    const std::string wine = wine_version();
    // Short-circuits, so the trace is taken under Wine alone.
    if (wine.empty() ||
        trace_from_a_named_function().find("trace_from_a_named_function") != std::string::npos) {
        return {};
    }
    return wine +
           "'s DbgHelp names no function of this mingw-built program (Windows' DbgHelp "
           "reads its export table; an MSVC build has its PDB)";
}

std::string hidden_window_wait_unavailable() {
    const std::string wine = wine_version();
    if (wine.empty()) {
        return {};
    }
    return "a window hidden under " + wine +
           " on a virtual display without a window manager keeps the program waiting for "
           "seconds (Wine waits for a manager to confirm it), so the sync's pop-up outlasts the "
           "time it is given to close; Windows hides a window at once";
}

}  // namespace mg::testing
