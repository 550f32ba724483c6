// The save summary on any game settings file a slot may hold, looked up in a small room table.
#include <cstddef>
#include <cstdint>

#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "fuzz_support.hpp"
#include "slots/save_summary.hpp"

namespace {

constexpr const char* slot = "Wren";

// Keeps the slot folder and the room table fixed, while each input replaces the slot's settings
// file.
struct Setup {
    Setup() {
        paths.slots_folder = mg::fuzzing::scratch_folder() / "saves";
        std::filesystem::create_directories(paths.slots_folder / slot);
        settings_file = paths.slots_folder / slot / "mossgrove.ini";
        rooms = {{"12", "Fern Hollow"}, {"3", "Lantern Steps"}, {"", "Nowhere in particular"}};
    }
    mg::LauncherPaths paths;
    std::filesystem::path settings_file;
    mg::RoomTable rooms;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first input. The settings file is then replaced whole each time, so no
    // bytes of an earlier input remain in it.
    static const Setup setup;
    mg::fuzzing::write_input(setup.settings_file, data, size);
    mg::SaveSummary labels;
    try {
        mg::summary_step(setup.paths, setup.rooms, slot, labels);
    } catch (const mg::LauncherError&) {
        // A refused file gives no labels to check, so the run stops before the rules below.
        return 0;
    }
    mg::fuzzing::require(
        labels.route.text == "Pacifist" || labels.route.text == "Genocide or neutral",
        "the route label names no route");
    // Only the beginning of the label is fixed; whatever follows it passes, since it may depend on
    // the input.
    mg::fuzzing::require(labels.name.text.starts_with("Name:"), "the name label lacks \"Name:\"");
    mg::fuzzing::require(labels.level.text.starts_with("Lv:"), "the level label lacks \"Lv:\"");
    return 0;
}
