#pragma once

#include <string>

#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// Starts versions/<build>/MOSSGROVE.exe with the launcher folder as working directory, without
// the launcher's own settings in its environment. Throws LauncherError when the build name is
// not a plain folder name, the build has no game, or the game does not start: named
// ErrorKind::file_not_found, ErrorKind::permission or ErrorKind::os after the system's error, with
// its words and the file that would not start (the game, or the runner set to start it).
void start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& build);

// True while any game runs (see platform/game_process.hpp). Both throw LauncherError
// (ErrorKind::os, "cannot list processes: ...") when the processes cannot be listed.
bool game_is_running();
// Ends every game by force and waits until they are gone.
void kill_game();

}  // namespace mg
