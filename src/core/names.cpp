/*
 * Decides whether a text can serve as a single folder name, and renders names for one-line
 * messages. The check and the rendering share one test for control characters, so a name refused
 * for such a character shows it escaped.
 */
#include "core/names.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/error.hpp"

namespace mg {
namespace {

bool is_control(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass as below 0x20
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool is_plain_folder_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // A NUL would also cut the name short on its way to the file system.
    if (std::any_of(name.begin(), name.end(), is_control)) {
        return false;
    }
    if (name.find_first_of("\\/:") != std::string_view::npos) {
        return false;
    }
    // front() and back() need a non-empty name, which the first test ensures.
    const char last = name.back();
    return name.front() != ' ' && last != ' ' && last != '.';
}

std::string quoted_name(std::string_view name) {
    std::string text = "'";
    for (const char c : name) {
        if (is_control(c)) {
            char escaped[8];
            // Four characters and the closing NUL fit the buffer; a tab becomes \x09.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "'";
}

void require_plain_folder_name(std::string_view name, std::string_view what) {
    if (!is_plain_folder_name(name)) {
        throw LauncherError(
            ErrorKind::value,
            std::string(what) + " name is not a plain folder name: " + quoted_name(name));
    }
}

}  // namespace mg
