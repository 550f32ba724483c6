#include "core/curl_calls.hpp"

#include <mutex>

namespace mg {

// The Windows program links libcurl statically: the table points at the linked functions.
const CurlCalls& curl_calls() {
    static const CurlCalls calls{
        &curl_global_init,  &curl_easy_init,      &curl_easy_cleanup,  &curl_easy_setopt,
        &curl_easy_getinfo, &curl_easy_perform,   &curl_easy_strerror, &curl_easy_header,
        &curl_slist_append, &curl_slist_free_all,
    };
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return calls;
}

}  // namespace mg
