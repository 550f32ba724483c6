/*
 * Parses JSON while a callback watches each container open, so excessive nesting stops the parse
 * midway. The library's own exceptions leave as LauncherError.
 */
#include "core/outside_json.hpp"

#include <string>

#include "core/error.hpp"

namespace mg {

nlohmann::json parse_outside_json(std::string_view text, int max_depth) {
    // The depth a callback is given is the number of containers around the one that opens.
    const nlohmann::json::parser_callback_t refuse_deep_nesting =
        [max_depth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            // With a limit of 64, the outermost container has depth 0 and the 64th has depth 63,
            // which passes; the 65th arrives with 64 and is refused.
            if (opens && depth >= max_depth) {
                throw LauncherError(ErrorKind::json_decode,
                                    "nested more than " + std::to_string(max_depth) +
                                        " levels deep");
            }
            // Returning false would make the parser discard the value.
            return true;
        };
    try {
        return nlohmann::json::parse(text, refuse_deep_nesting);
    } catch (const nlohmann::json::exception& failure) {
        throw LauncherError(ErrorKind::json_decode, failure.what());
    }
}

}  // namespace mg
