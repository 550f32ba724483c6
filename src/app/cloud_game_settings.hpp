#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/launcher_paths.hpp"
#include "core/rclone.hpp"
#include "slots/cloud_manifest.hpp"

namespace mg {

// The game settings file a version's summary is read from.
inline constexpr const char* cloud_game_settings_file = "mossgrove.ini";

// The text of the game settings file of each of `versions` that has one of a summary's size, by
// its digest. They come from the launcher's cache ("cloud-game-settings/<digest>" in the
// launcher folder), after one rclone copy of those it lacks: a content never changes, so each is
// fetched once for good. Each is checked against its digest before it is kept and when it is
// read. What cannot be fetched or checked is left out, with a console line; nothing is thrown for
// it.
std::map<std::string, std::string> cloud_game_settings(const LauncherPaths& paths,
                                                       const Rclone& rclone,
                                                       const std::vector<CloudManifest>& versions);

}  // namespace mg
