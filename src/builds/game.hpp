#pragma once

#include <string>

#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// Starts versions/<build>/MOSSGROVE.exe with the launcher folder as working directory, without
// the launcher's own settings in its environment.
void start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& build);

}  // namespace mg
