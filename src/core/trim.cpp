/*
 * Narrows a view to the span between its outermost non-blank characters, copying nothing.
 */
#include "core/trim.hpp"

namespace mg {

std::string_view trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    // `last` is inclusive, hence the + 1: " ab " with blank " " gives substr(1, 2).
    return text.substr(first, last - first + 1);
}

}  // namespace mg
