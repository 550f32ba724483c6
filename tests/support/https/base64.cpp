/*
 * Encodes each 3 bytes as 4 characters of 6 bits, padding a short last group with "=". Decoding
 * collects 6 bits per character and hands out a byte whenever 8 are ready.
 */
#include "base64.hpp"

#include <stdexcept>

namespace mg::testing::detail {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts, a signed char of 0x80 or more would spread its sign over the other
        // bytes.
        unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                     (unsigned char)bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kAlphabet[(n >> shift) & 63];
    }
    // One byte left gives two characters and "==", so "M" becomes "TQ=="; two give three
    // characters and "=".
    if (size_t rest = bytes.size() - i; rest > 0) {
        unsigned n = (unsigned char)bytes[i] << 16;
        if (rest == 2)
            n |= (unsigned char)bytes[i + 1] << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        int v = value_of(c);
        if (v < 0)
            throw std::runtime_error("invalid base64 from the test server");
        // At most 12 low bits are still unread, so older bits may shift out at the top.
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        // Bits left over at the end are dropped: "TQ" brings 12 bits, one byte and 4 unused.
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace mg::testing::detail
