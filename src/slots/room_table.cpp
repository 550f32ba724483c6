#include <exception>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/text_encoding.hpp"
#include "slots/save_summary.hpp"

namespace mg {

RoomTable load_room_table(const std::filesystem::path& file) {
    const std::string text = text_from_file(read_file(file));
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& failure) {
        throw LauncherError("JSONDecodeError", "'" + utf8_from_path(file) + "': " + failure.what());
    }
}

}  // namespace mg
