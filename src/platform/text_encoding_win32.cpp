/*
 * Converts between UTF-8 and the ANSI code page with UTF-16 as the middle step: widen decodes the
 * source, and narrow_text is given the target code page.
 */
#include "platform/text_encoding.hpp"

#include <windows.h>

#include "platform/wide_text_win32.hpp"

namespace mg {
namespace {

std::wstring widen(std::string_view text, UINT code_page) {
    // The first call only measures. With an explicit length no terminating zero is counted, and
    // empty text yields size 0 and an empty result.
    const int size =
        MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        size);
    return wide;
}

}  // namespace

std::string_view platform_line_end() {
    return "\r\n";
}

std::string to_system_code_page(std::string_view utf8) {
    return narrow_text(widen(utf8, CP_UTF8), CP_ACP);
}

std::string from_system_code_page(std::string_view bytes) {
    return narrow_text(widen(bytes, CP_ACP), CP_UTF8);
}

}  // namespace mg
