#pragma once

#include <string>
#include <string_view>

#include "core/interaction.hpp"
#include "core/settings.hpp"

namespace mg {

// Compares `version` with the newest tag of the launcher's repository. When they differ it
// offers the release page and appends " Not updated" to `version`. Never throws for what the
// server answers: no network, a status other than 200, or a reply that is not a tag listing
// (larger than 1 MiB, not JSON, not a list of tags) only prints a line.
void update_check(std::string& version, Interaction& interaction, const LauncherSettings& settings);

// The `name` of the first tag of a tag listing (a JSON array of objects). Throws LauncherError
// when `body` is not one, or nests more than 64 levels deep (refused while it is parsed).
std::string newest_tag_in_listing(std::string_view body);

}  // namespace mg
