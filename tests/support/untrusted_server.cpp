/*
 * Tries one HTTPS request under Wine with no CA file named, and turns anything but a refused
 * certificate into the reason to skip. Outside Wine it returns before any request.
 */
#include "untrusted_server.hpp"

#include "system.hpp"

#include <curl/curl.h>

namespace mg::testing {
namespace {

// Claims the whole chunk as handled: a smaller count would make curl end the transfer with a write
// error, replacing the result being tested.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

}  // namespace

std::string untrusted_server_check_unavailable(HttpsTestServer& server) {
    const std::string wine = wine_version();
    if (wine.empty()) {
        return {};
    }
    CURL* handle = curl_easy_init();
    const std::string url = server.url("/__control/requests");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
        return {};
    }
    return wine +
           "'s Schannel accepts a certificate from no trusted CA when curl is given no "
           "CA file (curl said: " +
           curl_easy_strerror(result) + "); Windows refuses it";
}

}  // namespace mg::testing
