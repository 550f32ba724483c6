/*
 * Starts, detects and ends the game through the platform layer, turning the failures and error
 * codes it reports into LauncherError. start_game checks the build name and the executable before
 * asking for a process; game_is_running and kill_game share one listing error.
 */
#include "builds/game.hpp"

#include <system_error>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/game_process.hpp"

namespace mg {
namespace {

[[noreturn]] void raise_start_failure(const GameStartResult& result) {
    switch (result.failure) {
        case GameStartFailure::no_runner_set:
            throw LauncherError(ErrorKind::file_not_found, "no program set to start the game with");
        case GameStartFailure::runner_not_found:
            throw LauncherError(
                ErrorKind::file_not_found,
                "cannot start the game: program not found: '" + result.file.string() + "'");
        case GameStartFailure::none:
        // A refused start is sorted by its system error below; none is listed only to complete the
        // switch, since start_game calls this for failures alone.
        case GameStartFailure::refused:
            break;
    }
    const std::error_code error = result.error;
    // std::errc compares as a portable condition, so a platform's own code can match through its
    // category's mapping. Denied and not permitted both become permission; whatever matches
    // nothing here becomes os.
    const ErrorKind kind =
        error == std::errc::no_such_file_or_directory ? ErrorKind::file_not_found
        : error == std::errc::permission_denied || error == std::errc::operation_not_permitted
            ? ErrorKind::permission
            : ErrorKind::os;
    throw LauncherError(
        kind, "cannot start the game: " + error.message() + ": '" + result.file.string() + "'");
}

[[noreturn]] void raise_listing_error(std::error_code error) {
    throw LauncherError(ErrorKind::os, "cannot list processes: " + error.message());
}

}  // namespace

void start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& build) {
    // Must come before join_name, because the build name becomes part of the path that is started.
    require_plain_folder_name(build, "version");
    const auto executable = join_name(paths.builds_folder, build) / game_executable_name;
    if (!is_file(executable)) {
        throw LauncherError(ErrorKind::file_not_found, "cannot start the game: no such file: '" +
                                                           utf8_from_path(executable) + "'");
    }
    const GameStartResult result = start_game_process(executable, paths.launcher_folder,
                                                      settings.wine, launcher_setting_variables());
    if (result.failure != GameStartFailure::none) {
        raise_start_failure(result);
    }
}

bool game_is_running() {
    std::error_code error;
    // The error_code argument selects another overload, so this is no recursion; the result counts
    // only once error is found clear.
    const bool running = game_is_running(error);
    if (error) {
        raise_listing_error(error);
    }
    return running;
}

void kill_game() {
    std::error_code error;
    kill_game(error);
    if (error) {
        raise_listing_error(error);
    }
}

}  // namespace mg
