#include "slots/utf8_boundary.hpp"

namespace mg {

std::size_t utf8_character_start(std::string_view text, std::size_t position) {
    // Continuation bytes look like 10xxxxxx; a character begins at any other byte.
    while (position > 0 && position < text.size() &&
           (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) {
        --position;
    }
    return position;
}

}  // namespace mg
