/*
 * Builds a release archive's address, escaping the tag byte by byte so that it stays a single path
 * segment.
 */
#include "builds/archive_address.hpp"

namespace mg {
namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The high four bits give the first digit, the low four the second: '/' is 0x2F and becomes "%2F".
// An unsigned `c` keeps both indexes within 0 to 15.
void append_escaped(std::string& out, unsigned char c) {
    constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

}  // namespace

std::string encode_path_segment(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    // Only a whole "." or ".." counts: ".." becomes "%2E%2E", while "v1.2" keeps its dot.
    const bool dot_segment = text == "." || text == "..";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c) && !dot_segment) {
            out += ch;
        } else {
            append_escaped(out, c);
        }
    }
    return out;
}

std::string archive_address(std::string_view archive_base_url, std::string_view tag) {
    return std::string(archive_base_url) + "/releases/download/" + encode_path_segment(tag) +
           "/file.zip";
}

}  // namespace mg
