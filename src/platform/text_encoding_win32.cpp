#include "platform/text_encoding.hpp"

#include <windows.h>

namespace mg {
namespace {

std::wstring widen(std::string_view text, UINT code_page) {
    const int size =
        MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        size);
    return wide;
}

std::string narrow(const std::wstring& wide, UINT code_page) {
    const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

}  // namespace

std::string_view platform_line_end() {
    return "\r\n";
}

std::string to_system_code_page(std::string_view utf8) {
    return narrow(widen(utf8, CP_UTF8), CP_ACP);
}

std::string from_system_code_page(std::string_view bytes) {
    return narrow(widen(bytes, CP_ACP), CP_UTF8);
}

}  // namespace mg
