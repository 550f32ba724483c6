#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mg {

// The game as a running program, known only by its executable's name.
inline constexpr const char* game_executable_name = "MOSSGROVE.exe";

// Starts `executable` detached, with `working_folder` as its working directory, keeping no
// handle. The game gets the launcher's environment without the variables named in
// `withheld_variables`. On POSIX a Windows program (a file starting with "MZ") is handed to
// `wine_command`, whatever its executable bit; any other file is run directly. Throws
// LauncherError when it cannot be started.
void start_game_process(const std::filesystem::path& executable,
                        const std::filesystem::path& working_folder,
                        const std::string& wine_command,
                        const std::vector<std::string>& withheld_variables);

// True while any process whose name contains "MOSSGROVE.exe" runs.
bool game_is_running();

// Ends every game process by force and waits until they are gone.
void kill_game();

}  // namespace mg
