#pragma once

#include <filesystem>
#include <string>

namespace mg {

// The game as a running program, known only by its executable's name.
inline constexpr const char* game_executable_name = "MOSSGROVE.exe";

// Starts `executable` detached, with `working_folder` as its working directory, keeping no
// handle. Where the file cannot run natively it is handed to `wine_command` (POSIX only).
// Throws LauncherError when it cannot be started.
void start_game_process(const std::filesystem::path& executable,
                        const std::filesystem::path& working_folder,
                        const std::string& wine_command);

// True while any process whose name contains "MOSSGROVE.exe" runs.
bool game_is_running();

// Ends every game process by force and waits until they are gone.
void kill_game();

}  // namespace mg
