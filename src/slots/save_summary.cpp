#include "slots/save_summary.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/ini.hpp"
#include "core/text_paths.hpp"
#include "platform/text_encoding.hpp"
#include "slots/utf8_boundary.hpp"

namespace mg {
namespace {

constexpr const char* game_settings_file = "mossgrove.ini";
constexpr const char* game_section = "General";
// "12.000000": the room number, then seven characters the location key leaves out.
constexpr std::size_t room_suffix_length = 7;

// The game quotes some of its values; quoted and unquoted read alike.
std::string without_quotes(std::string_view value) {
    const auto first = value.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = value.find_last_not_of('"');
    return std::string(value.substr(first, last - first + 1));
}

// A decimal number written out whole, blanks around it allowed. Independent of the locale the
// window toolkit may have set, since the game always writes a decimal point.
std::optional<double> parse_number(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') {
            return std::nullopt;
        }
    }
    double number = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// Drops the last `count` characters, counting a multi-byte UTF-8 character as one.
std::string drop_last_characters(const std::string& text, std::size_t count) {
    std::size_t end = text.size();
    while (count > 0 && end > 0) {
        end = utf8_character_start(text, end - 1);
        --count;
    }
    return text.substr(0, end);
}

std::string place_name(const RoomTable& rooms, const std::string& key) {
    if (!rooms.is_object()) {
        throw LauncherError(ErrorKind::attribute, "the room table is not a JSON object");
    }
    const auto found = rooms.find(key);
    if (found == rooms.end()) {
        return "Location not found";
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    // A list or a table is no place name; it is named, never written out whole.
    if (found->is_array()) {
        return "[...]";
    }
    if (found->is_object()) {
        return "{...}";
    }
    return found->dump();
}

}  // namespace

void summary_step(const LauncherPaths& paths, const RoomTable& rooms, const std::string& slot,
                  SaveSummary& labels) {
    summarise_save_folder(join_name(paths.slots_folder, slot), rooms, labels);
}

void summarise_save_folder(const std::filesystem::path& folder, const RoomTable& rooms,
                           SaveSummary& labels) {
    const auto file = folder / game_settings_file;
    if (!is_file(file)) {
        labels.name.colour = "red";
        labels.name.text = "Save Empty";
        labels.location.text.clear();
        labels.level.text.clear();
        labels.route.text.clear();
        return;
    }
    summarise_game_settings(text_from_file(read_file(file)), rooms, labels);
}

void summarise_game_settings(std::string_view game_settings, const RoomTable& rooms,
                             SaveSummary& labels) {
    const IniDocument settings = IniDocument::parse(game_settings);

    const std::string love = without_quotes(settings.required_value(game_section, "Love"));
    const auto level = parse_number(love);
    if (!level) {
        throw LauncherError(ErrorKind::value, "could not convert string to float: '" + love + "'");
    }
    if (*level == 1) {
        labels.route = {"Pacifist", "green"};
    } else {
        labels.route = {"Genocide or neutral", "orange"};
    }

    labels.name.colour = "white";
    labels.name.text = "Name:" + without_quotes(settings.required_value(game_section, "Name"));

    labels.level.text = "Lv:" + love.substr(0, 4);

    const std::string room = without_quotes(settings.required_value(game_section, "Room"));
    labels.location.text = place_name(rooms, drop_last_characters(room, room_suffix_length));
}

}  // namespace mg
