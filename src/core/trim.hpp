#pragma once

#include <string_view>

namespace mg {

// `text` without any of the characters in `blanks` at either end; empty when it holds nothing
// else. The view points into `text`.
std::string_view trim(std::string_view text, std::string_view blanks);

}  // namespace mg
