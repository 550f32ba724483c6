#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace mg {

// The game as a running program, known only by its executable's name.
inline constexpr const char* game_executable_name = "MOSSGROVE.exe";

// Why start_game_process did not start the game.
enum class GameStartFailure {
    none,              // it started
    refused,           // the system would not open or run `file`; `error` holds its code
    no_runner_set,     // a Windows program, and no runner set to start it with
    runner_not_found,  // the runner `file` names is nowhere on PATH
};

struct GameStartResult {
    GameStartFailure failure = GameStartFailure::none;
    // POSIX: the errno; Windows: the shell's SE_ERR_ code, which reads "error <code>" and
    // compares equal to the std::errc of a missing file or a refused access.
    std::error_code error;
    // The file that would not start: the game, or the runner set to start it.
    std::filesystem::path file;
};

// Starts `executable` detached, with `working_folder` as its working directory, keeping no
// handle. The game gets the launcher's environment without the variables named in
// `withheld_variables`. On POSIX a Windows program (a file starting with "MZ") is handed to
// `wine_command`, whatever its executable bit; any other file is run directly. A failure starts
// nothing; builds/game.hpp turns it into the launcher's error.
[[nodiscard]] GameStartResult start_game_process(
    const std::filesystem::path& executable, const std::filesystem::path& working_folder,
    const std::string& wine_command, const std::vector<std::string>& withheld_variables);

// True while any process whose name contains "MOSSGROVE.exe" runs. When the processes cannot be
// listed, sets `error` (POSIX: the errno; Windows: the code, reading "error <code>") and returns
// false.
bool game_is_running(std::error_code& error);

// Ends every game process by force and waits until they are gone. When the processes cannot be
// listed, sets `error` as game_is_running does and ends none.
void kill_game(std::error_code& error);

}  // namespace mg
