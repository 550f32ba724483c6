#pragma once

#include <string>

#include "core/interaction.hpp"
#include "core/launcher_paths.hpp"

namespace mg {

// The delete buttons: ask "Are you sure ?" and delete the slot or build on yes (delete_slot,
// delete_build). A missing slot or build, or a name that cannot be one, squeaks and says
// "This save don't exist" / "This version don't exist" without asking. Throws what the
// deletes throw.
void delete_save(const LauncherPaths& paths, const std::string& name, Interaction& interaction);
void delete_version(const LauncherPaths& paths, const std::string& name, Interaction& interaction);

}  // namespace mg
