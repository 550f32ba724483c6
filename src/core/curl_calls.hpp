#pragma once

#include <curl/curl.h>

namespace mg {

// The libcurl functions the HTTP client calls.
//
// On Linux they come from the system's libcurl, loaded the first time a transfer starts rather
// than when the program starts: libcurl brings some thirty libraries of its own (TLS, SSH, LDAP,
// Kerberos, IDN) that the first window does not need and would otherwise wait for. On Windows
// libcurl is linked into the program and the table points at it.
struct CurlCalls {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_header) easy_header;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The table, loaded and curl_global_init'ed once, by whichever thread asks first; it stays for
// the life of the process. Throws HttpError when libcurl cannot be loaded (then again at the
// next call: nothing is remembered of a failure).
const CurlCalls& curl_calls();

}  // namespace mg
