/*
 * Converts between UTF-8 text and system paths, and decodes file content of unknown encoding.
 * Paths cross through char8_t strings, which std::filesystem takes as UTF-8 on every platform.
 * File content is tested with the strict validator first, and only bytes that fail it are read in
 * the system code page.
 */
#include "core/text_paths.hpp"

#include "platform/text_encoding.hpp"

namespace mg {

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path join_name(const std::filesystem::path& folder, std::string_view name) {
    return folder / path_from_utf8(name);
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            value = (value << 6) | (next & 0x3F);
        }
        // The lead byte alone does not settle these: E0 80 80 decodes to 0, ED A0 80 to the
        // surrogate 0xD800, and F4 90 80 80 to 0x110000.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string text_from_file(std::string_view bytes) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, byte_order_mark.size()) == byte_order_mark) {
        bytes.remove_prefix(byte_order_mark.size());
    }
    if (is_valid_utf8(bytes)) {
        return std::string(bytes);
    }
    return from_system_code_page(bytes);
}

}  // namespace mg
