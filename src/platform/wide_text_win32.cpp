/*
 * Converts UTF-16 text in two passes over the same input: the first call only measures the bytes
 * needed, the second fills a string of exactly that size.
 */
#include "platform/wide_text_win32.hpp"

#include <windows.h>

namespace mg {

std::string narrow_text(std::wstring_view wide, unsigned int code_page) {
    const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

}  // namespace mg
