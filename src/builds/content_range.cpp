/*
 * Parses a Content-Range value from left to right: number_up_to reads one number, removes it and
 * its separator from the view, and leaves the rest for the next call. A failed step makes the
 * later ones yield nothing.
 */
#include "builds/content_range.hpp"

#include <charconv>

namespace mg {
namespace {

// A number of decimal digits only, ending where `end` is found (or at the end when `end` is 0).
std::optional<long long> number_up_to(std::string_view& text, char end) {
    const std::size_t stop = end == '\0' ? text.size() : text.find(end);
    if (stop == std::string_view::npos || stop == 0) {
        return std::nullopt;
    }
    long long value = 0;
    const char* first = text.data();
    const auto result = std::from_chars(first, first + stop, value);
    // from_chars accepts a leading minus, so the last part of "1--5/9" needs the sign test; the
    // pointer test rejects trailing characters, as in "12x".
    if (result.ec != std::errc{} || result.ptr != first + stop || *first == '-' || *first == '+') {
        return std::nullopt;
    }
    text.remove_prefix(end == '\0' ? stop : stop + 1);
    return value;
}

}  // namespace

std::optional<ContentRange> parse_content_range(std::string_view value) {
    constexpr std::string_view unit = "bytes ";
    if (value.substr(0, unit.size()) != unit) {
        return std::nullopt;
    }
    value.remove_prefix(unit.size());
    const auto first = number_up_to(value, '-');
    const auto last = first ? number_up_to(value, '/') : std::nullopt;
    const auto total = last ? number_up_to(value, '\0') : std::nullopt;
    // Positions count from zero: "100-199/200" passes as 199 is below 200, while "100-200/200"
    // fails.
    if (!total || *first > *last || *last >= *total) {
        return std::nullopt;
    }
    return ContentRange{*first, *last, *total};
}

}  // namespace mg
