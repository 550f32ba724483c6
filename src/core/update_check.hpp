#pragma once

#include <string>

#include "core/interaction.hpp"
#include "core/settings.hpp"

namespace mg {

// Compares `version` with the newest tag of the launcher's repository. When they differ it
// offers the release page and appends " Not updated" to `version`. No network or a status
// other than 200 only prints a line; a malformed listing throws LauncherError.
void update_check(std::string& version, Interaction& interaction, const LauncherSettings& settings);

// The newest tag of a tag listing reply: the "name" of its first element. Throws LauncherError
// when `body` is not JSON, or not a non-empty array whose first element has a text "name".
std::string newest_tag(const std::string& body);

}  // namespace mg
