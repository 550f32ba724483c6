#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/launcher_paths.hpp"

namespace mg {

// "rooms.json": room number (as text) -> place name.
using RoomTable = nlohmann::json;

// Throws LauncherError when the file is missing or not valid JSON.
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

}  // namespace mg
