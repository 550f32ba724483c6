#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include "core/curl_calls.hpp"
#include "core/http.hpp"

namespace mg {
namespace {

// The library's file name, its soname, is taken from the libcurl the program was built against.
template <typename Function>
void look_up(void* library, const char* name, Function& function) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        throw HttpError(ErrorKind::connection,
                        std::string("libcurl lacks ") + name + " (" MOSSGROVE_CURL_SONAME ")");
    }
    function = reinterpret_cast<Function>(address);
}

CurlCalls load_curl() {
    // Local: libcurl's symbols stay out of the program's own look-ups. Never closed. Lazy: of
    // the functions of libcurl and its thirty libraries, only those called are looked up, which
    // makes the load, on the way to the first window, a tenth faster.
    void* library = dlopen(MOSSGROVE_CURL_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw HttpError(ErrorKind::connection,
                        std::string("cannot load libcurl: ") + (reason != nullptr ? reason : ""));
    }
    CurlCalls calls{};
    look_up(library, "curl_global_init", calls.global_init);
    look_up(library, "curl_easy_init", calls.easy_init);
    look_up(library, "curl_easy_cleanup", calls.easy_cleanup);
    look_up(library, "curl_easy_setopt", calls.easy_setopt);
    look_up(library, "curl_easy_getinfo", calls.easy_getinfo);
    look_up(library, "curl_easy_perform", calls.easy_perform);
    look_up(library, "curl_easy_strerror", calls.easy_strerror);
    look_up(library, "curl_easy_header", calls.easy_header);
    look_up(library, "curl_slist_append", calls.slist_append);
    look_up(library, "curl_slist_free_all", calls.slist_free_all);
    if (calls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw HttpError(ErrorKind::connection, "libcurl could not start");
    }
    return calls;
}

}  // namespace

const CurlCalls& curl_calls() {
    static std::mutex loading;
    static std::optional<CurlCalls> loaded;
    const std::lock_guard lock(loading);
    if (!loaded) {
        loaded = load_curl();
    }
    return *loaded;
}

}  // namespace mg
