#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace mg {

// HTTPS only, certificates always verified (against `ca_bundle` when set), redirects followed
// (at most 30) unless `follow_redirects` is false.
struct HttpOptions {
    std::string ca_bundle;    // PEM file of CA certificates to verify with; empty: the system's
    long total_seconds = 0;   // whole-request limit; 0 for none
    long stall_seconds = 60;  // ends a transfer slower than `low_speed_bytes` a second this long
    long low_speed_bytes = 1;
    // The address is a secret: failures never quote it, nor anything libcurl says about it.
    bool secret_address = false;
    // False: a redirect is not followed but is the reply, with its 3xx status, so a request
    // (and whatever it carries) goes to its own address only.
    bool follow_redirects = true;
    // Replies collected in memory (http_get, http_post_json): a body longer than this ends the
    // transfer with HttpReplyTooLarge as soon as it is exceeded. 0 for no limit.
    std::size_t max_body_bytes = 0;
    // Asks for the body from this byte on ("Range: bytes=N-"); with `if_range` (an ETag or a
    // date the server gave earlier) only while the resource still has it, the whole body
    // otherwise. A server may ignore either and answer 200 with the whole body.
    std::optional<long long> range_from;
    std::string if_range;
};

struct HttpReply {
    long status = 0;
    std::string body;
};

// A request that could not be completed: no connection, name lookup, TLS, time limit.
class HttpError : public LauncherError {
  public:
    using LauncherError::LauncherError;
};

// A reply whose body would exceed HttpOptions::max_body_bytes; the rest of it is never read.
class HttpReplyTooLarge : public HttpError {
  public:
    using HttpError::HttpError;
};

HttpReply http_get(const std::string& url, const HttpOptions& options = {});
HttpReply http_post_json(const std::string& url, std::string_view json,
                         const HttpOptions& options = {});

// The head of the final reply of a streamed GET (after redirects). Header values are "" when
// absent.
struct ReplyHead {
    long status = 0;
    std::optional<long long> content_length;  // of this reply's body
    std::string etag;
    std::string last_modified;
    std::string content_range;
};

// A GET whose body is handed over in pieces of at most `max_piece` bytes as it arrives.
// `on_reply` gets the final reply's head before the first piece, and once at the latest when
// the transfer ends; returning false ends the transfer quietly.
// `on_piece` may throw to end the transfer; its exception travels out unchanged.
// `should_stop`, when given, is asked while the transfer runs, at least once a second even when
// nothing arrives; returning true ends the transfer quietly, like `on_reply` returning false.
struct StreamCallbacks {
    std::function<bool(const ReplyHead& head)> on_reply;
    std::function<void(const char* data, std::size_t size)> on_piece;
    std::function<bool()> should_stop;
};
void http_get_streamed(const std::string& url, const StreamCallbacks& callbacks,
                       std::size_t max_piece, const HttpOptions& options = {});

}  // namespace mg
