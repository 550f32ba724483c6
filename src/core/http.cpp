/*
 * Runs HTTPS requests through libcurl's easy interface, one fresh handle for each call. The
 * request functions open a Transfer, which sets the shared options, then install a write callback
 * and block in easy_perform. Plain GET and POST collect the body into an HttpReply, while the
 * streamed GET feeds the caller's callbacks. Callbacks cannot throw through libcurl's C code, so
 * they leave flags or a stored exception in the state they share with the caller, which must look
 * at those before the result code.
 */
#include "core/http.hpp"

#include "core/curl_calls.hpp"

#include <exception>
#include <memory>

namespace mg {
namespace {

constexpr const char* user_agent = "MossgroveLauncher/1.2";

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_calls().easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_calls().slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// One transfer: its handle, its request headers, its error text, and whatever a callback threw.
struct Transfer {
    Easy handle;
    // libcurl keeps only a pointer to this list, so it has to stay alive until the transfer has
    // run.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    char error_text[CURL_ERROR_SIZE] = {};
    std::exception_ptr callback_failure;
};

void add_request_header(Transfer& transfer, const std::string& line) {
    curl_slist* list = curl_calls().slist_append(transfer.headers.get(), line.c_str());
    if (list == nullptr) {
        throw HttpError(ErrorKind::connection, "cannot start an HTTP transfer");
    }
    // Appending to a list that has entries returns the same head, so a plain reset(list) would
    // free the list just extended. Ownership is let go first, and only after the null check, so a
    // failed append leaves the old list owned.
    transfer.headers.release();
    transfer.headers.reset(list);
    curl_calls().easy_setopt(transfer.handle.get(), CURLOPT_HTTPHEADER, list);
}

// A value the server sent back that goes into a header of ours must stay one header line.
bool fits_one_header(const std::string& value) {
    for (const char c : value) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative control characters. Tab
        // (0x09) passes; a value such as "a\r\nb" fails at 0x0D, since a line break would start a
        // second header.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != 0x09) || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

void set_common_options(Transfer& transfer, const std::string& url, const HttpOptions& options) {
    const CurlCalls& curl = curl_calls();
    CURL* handle = transfer.handle.get();
    curl.easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // Redirect targets have a protocol list of their own, so following one is held to https as
    // well.
    curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, options.follow_redirects ? 1L : 0L);
    curl.easy_setopt(handle, CURLOPT_MAXREDIRS, 30L);
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes the certificate match the host name, beyond being signed by a known
    // authority.
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.empty()) {
        curl.easy_setopt(handle, CURLOPT_CAINFO, options.ca_bundle.c_str());
    }
    curl.easy_setopt(handle, CURLOPT_USERAGENT, user_agent);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl.easy_setopt(handle, CURLOPT_TIMEOUT, options.total_seconds);
    // The two low-speed options work as a pair: with a limit of 1 and a time of 60, a transfer
    // averaging under 1 byte a second for 60 seconds is ended.
    if (options.stall_seconds > 0) {
        curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes);
        curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
    }
    curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.error_text);
    if (options.range_from) {
        // An open-ended range: 500 becomes "500-", from byte 500 to the end.
        const std::string range = std::to_string(*options.range_from) + "-";
        curl.easy_setopt(handle, CURLOPT_RANGE, range.c_str());  // libcurl copies it
        if (!options.if_range.empty()) {
            if (!fits_one_header(options.if_range)) {
                // Thrown while the options are still being set, so no request has gone out yet.
                throw HttpError(ErrorKind::value, "the server's validator cannot be sent back");
            }
            add_request_header(transfer, "If-Range: " + options.if_range);
        }
    }
}

// Opened in place: libcurl keeps a pointer to the transfer's error text.
void open_transfer(Transfer& transfer, const std::string& url, const HttpOptions& options) {
    transfer.handle.reset(curl_calls().easy_init());
    if (!transfer.handle) {
        throw HttpError(ErrorKind::connection, "cannot start an HTTP transfer");
    }
    set_common_options(transfer, url, options);
}

[[noreturn]] void raise_transfer_failure(const Transfer& transfer, CURLcode code,
                                         const std::string& url, const HttpOptions& options) {
    std::string text = curl_calls().easy_strerror(code);
    // libcurl's own detail may quote the address; a secret address gets only the generic text.
    if (!options.secret_address) {
        // libcurl fills the buffer only when it has more to say than the generic text.
        if (transfer.error_text[0] != '\0') {
            text = transfer.error_text;
        }
        text += " (" + url + ")";
    }
    // The connect, whole-request and low-speed limits all end with this one code, so each is
    // reported as a timeout.
    const bool timed_out = code == CURLE_OPERATION_TIMEDOUT;
    throw HttpError(timed_out ? ErrorKind::timeout : ErrorKind::connection, text);
}

struct CollectedBody {
    // Borrowed from the HttpReply in perform_collecting, which outlives the transfer.
    std::string* body;
    std::size_t max_bytes;  // 0 for no limit
    bool too_large = false;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& collected = *static_cast<CollectedBody*>(user);
    const std::size_t total = size * count;
    // Compares with the room left instead of adding sizes, which could overflow. The body never
    // grows past max_bytes, so the subtraction cannot wrap. With a limit of 10 and 8 bytes held, 3
    // more are refused because 3 > 2, and none of them is stored.
    if (collected.max_bytes > 0 && total > collected.max_bytes - collected.body->size()) {
        collected.too_large = true;
        // Taking fewer bytes than were offered makes libcurl end the transfer with a write error.
        return 0;
    }
    collected.body->append(data, total);
    return total;
}

HttpReply perform_collecting(Transfer& transfer, const std::string& url,
                             const HttpOptions& options) {
    const CurlCalls& curl = curl_calls();
    HttpReply reply;
    CollectedBody collected{&reply.body, options.max_body_bytes};
    curl.easy_setopt(transfer.handle.get(), CURLOPT_WRITEFUNCTION, &collect_body);
    curl.easy_setopt(transfer.handle.get(), CURLOPT_WRITEDATA, &collected);
    const CURLcode code = curl.easy_perform(transfer.handle.get());
    // Tested before the code, which for an oversized body is just the write error caused by
    // collect_body.
    if (collected.too_large) {
        const std::string text =
            "reply larger than " + std::to_string(options.max_body_bytes) + " bytes";
        throw HttpReplyTooLarge(ErrorKind::value,
                                options.secret_address ? text : text + " (" + url + ")");
    }
    if (code != CURLE_OK) {
        raise_transfer_failure(transfer, code, url, options);
    }
    // An error status such as 404 is still a completed transfer: it is returned here, not thrown.
    curl.easy_getinfo(transfer.handle.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

struct StreamState {
    Transfer* transfer;
    const StreamCallbacks* callbacks;
    std::size_t max_piece;
    // reply_seen makes on_reply run once; stopped marks an end the caller asked for, which is not
    // a failure.
    bool reply_seen = false;
    bool stopped = false;
};

// The last value of `name` in the final reply's header, "" when absent.
std::string reply_header(CURL* handle, const char* name) {
    curl_header* header = nullptr;
    // Request -1 means the last one made, so headers of earlier redirects are not picked up.
    if (curl_calls().easy_header(handle, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        header == nullptr || header->value == nullptr) {
        return {};
    }
    // Copied into a string at once, because the next easy_header call on this handle may overwrite
    // the struct.
    return header->value;
}

bool announce_reply(StreamState& state) {
    const CurlCalls& curl = curl_calls();
    // Set before the callback runs, so on_reply is not called again even if it throws.
    state.reply_seen = true;
    CURL* handle = state.transfer->handle.get();
    ReplyHead head;
    // libcurl reports -1 for an unknown length, which leaves content_length empty.
    curl_off_t length = -1;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &head.status);
    curl.easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) {
        head.content_length = static_cast<long long>(length);
    }
    head.etag = reply_header(handle, "ETag");
    head.last_modified = reply_header(handle, "Last-Modified");
    head.content_range = reply_header(handle, "Content-Range");
    return state.callbacks->on_reply(head);
}

std::size_t stream_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<StreamState*>(user);
    const std::size_t total = size * count;
    try {
        if (!state.reply_seen && !announce_reply(state)) {
            state.stopped = true;
            return 0;
        }
        // Splits what arrived: 10 bytes with max_piece 4 go out as 4, 4 and 2. max_piece must be
        // above zero, or the offset would not advance.
        for (std::size_t offset = 0; offset < total; offset += state.max_piece) {
            const std::size_t piece = std::min(state.max_piece, total - offset);
            state.callbacks->on_piece(data + offset, piece);
        }
    } catch (...) {
        // Kept for http_get_streamed to rethrow once libcurl has returned.
        state.transfer->callback_failure = std::current_exception();
        return 0;
    }
    return total;
}

int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& state = *static_cast<StreamState*>(user);
    try {
        if (state.callbacks->should_stop()) {
            state.stopped = true;
            // Any non-zero result makes libcurl abort the transfer.
            return 1;
        }
    } catch (...) {
        state.transfer->callback_failure = std::current_exception();
        return 1;
    }
    return 0;
}

}  // namespace

HttpReply http_get(const std::string& url, const HttpOptions& options) {
    Transfer transfer;
    open_transfer(transfer, url, options);
    return perform_collecting(transfer, url, options);
}

HttpReply http_post_json(const std::string& url, std::string_view json,
                         const HttpOptions& options) {
    const CurlCalls& curl = curl_calls();
    Transfer transfer;
    open_transfer(transfer, url, options);
    add_request_header(transfer, "Content-Type: application/json");
    // The explicit size lets the body be a view without a terminating null, or hold null bytes.
    curl.easy_setopt(transfer.handle.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(json.size()));
    // Not copied by libcurl: the caller's json must stay valid until perform_collecting returns.
    curl.easy_setopt(transfer.handle.get(), CURLOPT_POSTFIELDS, json.data());
    return perform_collecting(transfer, url, options);
}

void http_get_streamed(const std::string& url, const StreamCallbacks& callbacks,
                       std::size_t max_piece, const HttpOptions& options) {
    const CurlCalls& curl = curl_calls();
    Transfer transfer;
    open_transfer(transfer, url, options);
    StreamState state{&transfer, &callbacks, max_piece};
    // libcurl hands over at most this much per call; larger calls are split anyway.
    curl.easy_setopt(transfer.handle.get(), CURLOPT_BUFFERSIZE, static_cast<long>(max_piece));
    curl.easy_setopt(transfer.handle.get(), CURLOPT_WRITEFUNCTION, &stream_body);
    curl.easy_setopt(transfer.handle.get(), CURLOPT_WRITEDATA, &state);
    // libcurl leaves progress calls off by default, so without should_stop there are none, and
    // check_stop never meets an empty function.
    if (callbacks.should_stop) {
        curl.easy_setopt(transfer.handle.get(), CURLOPT_XFERINFOFUNCTION, &check_stop);
        curl.easy_setopt(transfer.handle.get(), CURLOPT_XFERINFODATA, &state);
        curl.easy_setopt(transfer.handle.get(), CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = curl.easy_perform(transfer.handle.get());
    // A stop or a throw also shows up as a libcurl error, so both are handled before the code;
    // otherwise they would be reported as connection failures.
    if (transfer.callback_failure) {
        std::rethrow_exception(transfer.callback_failure);
    }
    if (state.stopped) {
        return;
    }
    if (code != CURLE_OK) {
        raise_transfer_failure(transfer, code, url, options);
    }
    // A reply without a body never reaches stream_body, so its head is announced here. The answer
    // is ignored, as nothing is left to stop.
    if (!state.reply_seen) {
        announce_reply(state);
    }
}

}  // namespace mg
