/*
 * Decodes single-byte text to UTF-8 one byte at a time: from_system_code_page picks a code point
 * for each byte, through the table where needed, and append_utf8 encodes it.
 */
#include "platform/text_encoding.hpp"

namespace mg {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones keep their own value.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, enough for any table entry: 0xE9 becomes C3 A9, and 0x20AC becomes E2
// 82 AC.
void append_utf8(std::string& out, char16_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

}  // namespace

std::string_view platform_line_end() {
    return "\n";
}

std::string to_system_code_page(std::string_view utf8) {
    return std::string(utf8);
}

std::string from_system_code_page(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative, and without this cast the range
        // test and table index would go wrong.
        const auto byte = static_cast<unsigned char>(c);
        append_utf8(text, byte >= 0x80 && byte < 0xA0 ? windows_1252_high[byte - 0x80]
                                                      : static_cast<char16_t>(byte));
    }
    return text;
}

}  // namespace mg
