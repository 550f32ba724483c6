#include <exception>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/text_encoding.hpp"
#include "slots/save_summary.hpp"

namespace mg {
namespace {

// A room table maps names to texts; anything nested deeper is not one, and a value nested
// without bound would exhaust the stack of whatever walks it later.
constexpr int room_table_max_depth = 64;

}  // namespace

RoomTable parse_room_table(std::string_view text) {
    const nlohmann::json::parser_callback_t refuse_deep_nesting =
        [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            if (opens && depth >= room_table_max_depth) {
                throw LauncherError(
                    ErrorKind::json_decode,
                    "nested more than " + std::to_string(room_table_max_depth) + " levels deep");
            }
            return true;
        };
    try {
        return nlohmann::json::parse(text, refuse_deep_nesting);
    } catch (const nlohmann::json::exception& failure) {
        throw LauncherError(ErrorKind::json_decode, failure.what());
    }
}

RoomTable load_room_table(const std::filesystem::path& file) {
    const std::string text = text_from_file(read_file(file));
    try {
        return parse_room_table(text);
    } catch (const LauncherError& failure) {
        throw LauncherError(failure.kind(), "'" + utf8_from_path(file) + "': " + failure.what());
    }
}

}  // namespace mg
