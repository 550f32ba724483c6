#pragma once

#include <string>
#include <string_view>

namespace mg::testing {

// The system the tests run on, for the tables whose expectations differ by system.
bool on_windows();

// "Wine <version>" when the tests run under Wine, "" on a real system: the few tests that meet
// something Wine does differently from Windows say so and adapt.
std::string wine_version();

// `text` with the line ends the launcher writes in its own files on this system: "\r\n" on
// Windows, as the game's other tools expect there, "\n" elsewhere.
inline std::string with_system_line_ends(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n' && on_windows()) {
            result += '\r';
        }
        result += c;
    }
    return result;
}

}  // namespace mg::testing
