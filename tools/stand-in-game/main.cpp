// A stand-in for the game "MOSSGROVE.exe", for tests, benchmarks and demos of the launcher.
//
// It finds the live save folder the way the launcher does (the system drive and the login
// name), continues from the "mossgrove.ini" it finds there, and writes "file0", "file9" and
// "mossgrove.ini" at start and then at every save, moving on through rooms and levels. Each file
// is written in place (open, write, close), or through a temporary file renamed over it, as
// games do. It prints nothing.
//
// Environment:
//   MOSSGROVE_STAND_IN_SAVE_EVERY_MS  time between two saves, in ms (default 2000)
//   MOSSGROVE_STAND_IN_RUN_FOR_MS     ends by itself after this many ms; 0 runs until killed
//                                     (default 0)
//   MOSSGROVE_STAND_IN_NAME           the player's name written to "mossgrove.ini" (default Moss)
//   MOSSGROVE_STAND_IN_FILE_GAP_MS    pause between "file0" and the other files of one save, in ms,
//                                     as a game that writes its save in steps (default 0)
//   MOSSGROVE_STAND_IN_WRITE          "in-place" (default) writes each file over itself;
//                                     "through-temporary" writes "<file>.tmp" whole and renames it
//                                     over the file, as most games save
//   SystemDrive, WINEPREFIX, HOME     where the live save folder lies, as for the launcher

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "core/ini.hpp"
#include "core/launcher_paths.hpp"
#include "platform/user_environment.hpp"

namespace {

long long setting(const char* name, long long fallback) {
    const auto value = mg::environment_variable(name);
    if (!value || value->empty()) {
        return fallback;
    }
    char* end = nullptr;
    const long long number = std::strtoll(value->c_str(), &end, 10);
    return *end == '\0' && number >= 0 ? number : fallback;
}

std::string unquoted(std::string text) {
    while (!text.empty() && text.front() == '"') {
        text.erase(text.begin());
    }
    while (!text.empty() && text.back() == '"') {
        text.pop_back();
    }
    return text;
}

std::string game_number(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld.000000", value);
    return text;
}

struct Progress {
    std::string name = "Moss";
    long love = 1;
    long room = 12;
    long saves = 0;
};

// Continues a play-through from the settings file a slot brought along.
void continue_from(const std::filesystem::path& file, Progress& progress) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const auto settings = mg::IniDocument::parse(text);
        if (auto love = settings.value("General", "Love")) {
            progress.love = std::atol(unquoted(*love).c_str());
        }
        if (auto room = settings.value("General", "Room")) {
            progress.room = std::atol(unquoted(*room).c_str());
        }
    } catch (const std::exception&) {
        // A damaged settings file is overwritten by a fresh one, as the game would.
    }
}

void write_in_place(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// "<file>.tmp" written whole and closed, then renamed over the file: the file is always one
// whole save, and "<file>.tmp" lives only for a moment.
void write_through_temporary(const std::filesystem::path& file, const std::string& content) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    write_in_place(temporary, content);
    std::error_code ignored;  // a failed save is tried again at the next one, as a game would
    std::filesystem::rename(temporary, file, ignored);
}

using WriteFile = void (*)(const std::filesystem::path&, const std::string&);

void save_game(const std::filesystem::path& folder, const Progress& progress,
               std::chrono::milliseconds gap, WriteFile write_file) {
    std::filesystem::create_directories(folder);
    write_file(folder / "file0", progress.name + "\n" + std::to_string(progress.love) + "\n" +
                                     std::to_string(progress.room) + "\n" +
                                     std::to_string(progress.saves) + "\n");
    std::this_thread::sleep_for(gap);
    write_file(folder / "file9", "stand-in " + std::to_string(progress.saves) + "\n");
    write_file(folder / "mossgrove.ini", "[General]\r\nName=\"" + progress.name + "\"\r\nLove=\"" +
                                             game_number(progress.love) + "\"\r\nRoom=\"" +
                                             game_number(progress.room) + "\"\r\n");
}

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    const auto every = std::chrono::milliseconds(setting("MOSSGROVE_STAND_IN_SAVE_EVERY_MS", 2000));
    const long long run_for = setting("MOSSGROVE_STAND_IN_RUN_FOR_MS", 0);
    const auto gap = std::chrono::milliseconds(setting("MOSSGROVE_STAND_IN_FILE_GAP_MS", 0));
    const WriteFile write_file =
        mg::environment_variable("MOSSGROVE_STAND_IN_WRITE") == "through-temporary"
            ? write_through_temporary
            : write_in_place;
    const auto folder = mg::resolve_launcher_paths().live_save_folder;

    Progress progress;
    continue_from(folder / "mossgrove.ini", progress);
    if (const auto name = mg::environment_variable("MOSSGROVE_STAND_IN_NAME");
        name && !name->empty()) {
        progress.name = *name;
    }

    const auto start = Clock::now();
    const auto end =
        run_for > 0 ? std::optional(start + std::chrono::milliseconds(run_for)) : std::nullopt;
    auto next_save = start;
    while (!end || Clock::now() < *end) {
        if (Clock::now() >= next_save) {
            save_game(folder, progress, gap, write_file);
            ++progress.saves;
            ++progress.room;
            if (progress.saves % 5 == 0) {
                ++progress.love;
            }
            next_save += every > Clock::duration::zero() ? every : std::chrono::milliseconds(1);
        }
        auto wake = next_save;
        if (end && *end < wake) {
            wake = *end;
        }
        std::this_thread::sleep_until(wake);
    }
    return 0;
}
