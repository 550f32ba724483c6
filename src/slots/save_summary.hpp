#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/launcher_paths.hpp"

namespace mg {

// "rooms.json": room number (as text) -> place name.
using RoomTable = nlohmann::json;

// Reads "rooms.json" text. Throws LauncherError when it is not valid JSON or nests values more
// than 64 levels deep (refused while parsing, before any of it is built).
RoomTable parse_room_table(std::string_view text);

// Reads and parses the file. Throws LauncherError when it is missing or refused as above.
RoomTable load_room_table(const std::filesystem::path& file);

struct SummaryLabel {
    std::string text;
    std::string colour = "#ffffff";
};

// The four labels of the Saves panel, as the window paints them.
struct SaveSummary {
    SummaryLabel location;  // label_winmenu_save_save
    SummaryLabel route;     // label_winmenu_route
    SummaryLabel name;      // label_winmenu_save_name
    SummaryLabel level;     // label_winmenu_save_lv
};

// Updates `labels` for slot `slot`, in the order route, name, level, location. Throws on a
// malformed game settings file; labels changed before the failure keep their new values.
void summary_step(const LauncherPaths& paths, const RoomTable& rooms, const std::string& slot,
                  SaveSummary& labels);

// The same for any folder holding the game's files, a slot or a backup: `folder`/"mossgrove.ini".
void summarise_save_folder(const std::filesystem::path& folder, const RoomTable& rooms,
                           SaveSummary& labels);

// The part of the step after the slot's "mossgrove.ini" has been read: `game_settings` is its
// text. Throws and leaves labels as summary_step does. A place that is not text in the room
// table shows as a short text.
void summarise_game_settings(std::string_view game_settings, const RoomTable& rooms,
                             SaveSummary& labels);

}  // namespace mg
