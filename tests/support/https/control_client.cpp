/*
 * Performs one blocking HTTPS request with libcurl and returns status and body. Each call uses a
 * fresh easy handle, so no connection or option carries over; only the global libcurl setup is
 * shared. Transport and TLS failures throw, while an HTTP error status is an ordinary reply for
 * the caller to judge.
 */
#include "control_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace mg::testing::detail {
namespace {

// curl may call this several times per reply, with data that is not null-terminated. Returning
// anything but the full byte count would abort the transfer.
size_t append_body(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void init_curl_once() {
    // The result is kept, so a failed setup throws again on each later call instead of being
    // retried.
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK)
        throw std::runtime_error("curl_global_init failed");
}

}  // namespace

ControlReply control_request(const std::string& url, const std::string& ca_file,
                             const std::string& method, const std::string& body) {
    init_curl_once();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw std::runtime_error("curl_easy_init failed");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                        curl_slist_free_all);
    ControlReply reply;
    char error[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");  // a proxy from the environment must not interfere
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 15L);
    // Keeps libcurl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    if (method == "POST") {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        curl_slist_append(headers.get(), "Expect:");  // skip the 100-continue round trip
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        // The explicit size lets a body contain zero bytes. curl does not copy POSTFIELDS, so body
        // must stay alive until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    }
    CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        // The buffer starts out empty, so an empty first character means curl wrote no details and
        // the generic text is used.
        throw std::runtime_error("control request " + method + " " + url +
                                 " failed: " + (error[0] ? error : curl_easy_strerror(rc)));
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

}  // namespace mg::testing::detail
