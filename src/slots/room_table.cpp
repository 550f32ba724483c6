#include <exception>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/outside_json.hpp"
#include "core/text_paths.hpp"
#include "platform/text_encoding.hpp"
#include "slots/save_summary.hpp"

namespace mg {

// A room table maps names to texts; anything nested deeper is not one, and a value nested
// without bound would exhaust the stack of whatever walks it later.
RoomTable parse_room_table(std::string_view text) {
    return parse_outside_json(text);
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
