#pragma once

#include <string>
#include <string_view>

namespace mg {

// The line end text files use on this system.
std::string_view platform_line_end();

// Text in the launcher is UTF-8. Files said to be in "the system's default code page" are
// converted at the edge: the ANSI code page on Windows, UTF-8 (no change) elsewhere.
std::string to_system_code_page(std::string_view utf8);
std::string from_system_code_page(std::string_view bytes);

}  // namespace mg
