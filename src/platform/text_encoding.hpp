#pragma once

#include <string>
#include <string_view>

namespace mg {

// The line end text files use on this system.
std::string_view platform_line_end();

// Text in the launcher is UTF-8. Files in "the system's default code page" are converted at the
// edge: the ANSI code page on Windows; elsewhere Windows-1252, the code page of the Western
// Windows systems (and Wine set-ups) the game's files come from.
std::string to_system_code_page(std::string_view utf8);
std::string from_system_code_page(std::string_view bytes);

}  // namespace mg
