// The room table loader on any "rooms.json", then one summary whose room is looked up in what it
// loaded.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "core/error.hpp"
#include "core/launcher_paths.hpp"
#include "fuzz_support.hpp"
#include "slots/save_summary.hpp"

namespace {

constexpr const char* slot = "Wren";

// Makes one slot whose settings file stays the same for the whole run; only "rooms.json" changes
// from input to input.
struct Setup {
    Setup() {
        const std::filesystem::path folder = mg::fuzzing::scratch_folder();
        paths.slots_folder = folder / "saves";
        std::filesystem::create_directories(paths.slots_folder / slot);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(paths.slots_folder / slot / "mossgrove.ini")
            << "[General]\nName = \"Wren\"\nLove = 1.000000\nRoom = 12.000000\n";
        room_table_file = folder / "rooms.json";
    }
    mg::LauncherPaths paths;
    std::filesystem::path room_table_file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    mg::fuzzing::write_input(setup.room_table_file, data, size);
    mg::RoomTable rooms;
    try {
        rooms = mg::load_room_table(setup.room_table_file);
    } catch (const mg::LauncherError&) {
        // A refused table leaves nothing to look a room up in.
        return 0;
    }
    mg::SaveSummary labels;
    // The launcher's own error is an accepted outcome here; any other exception escapes and ends
    // the run as a crash.
    try {
        mg::summary_step(setup.paths, rooms, slot, labels);
    } catch (const mg::LauncherError&) {
    }
    return 0;
}
