#pragma once

#include <string>

#include "core/interaction.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// The Run button: keeps whatever the live save folder holds under `backups`, loads `slot` into
// the live save folder, starts the game from build `build`, plays "start.wav".
void run_mossgrove(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& slot, const std::string& build, Interaction& interaction);

}  // namespace mg
