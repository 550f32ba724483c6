#pragma once

#include <string>
#include <string_view>

namespace mg {

// Windows only, for the system's own sources: the system's UTF-16 `wide` text as narrow text
// in `code_page` (CP_UTF8, CP_ACP, ...). Characters the code page lacks become its default
// character.
std::string narrow_text(std::wstring_view wide, unsigned int code_page);

}  // namespace mg
