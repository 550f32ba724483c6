#include "platform/text_encoding.hpp"

namespace mg {

std::string_view platform_line_end() {
    return "\n";
}

std::string to_system_code_page(std::string_view utf8) {
    return std::string(utf8);
}

std::string from_system_code_page(std::string_view bytes) {
    return std::string(bytes);
}

}  // namespace mg
