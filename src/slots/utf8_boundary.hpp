#pragma once

#include <cstddef>
#include <string_view>

namespace mg {

// The nearest place at or before `position` where a UTF-8 character of `text` begins, so that
// cutting `text` there never splits a character. A position at or past the end is kept as it is.
std::size_t utf8_character_start(std::string_view text, std::size_t position);

}  // namespace mg
