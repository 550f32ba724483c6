#pragma once

#include <optional>
#include <string_view>

namespace mg {

// What a 206 reply says it carries: bytes `first`..`last` (both included) of `total`.
struct ContentRange {
    long long first = 0;
    long long last = 0;
    long long total = 0;
};

// Reads a Content-Range header value "bytes 100-199/200". Anything else, including an unknown
// total ("/*"), a range outside the total and numbers too large, gives nothing.
std::optional<ContentRange> parse_content_range(std::string_view value);

}  // namespace mg
