#pragma once

#include <string>
#include <vector>

#include "core/interaction.hpp"
#include "core/launcher_paths.hpp"

namespace mg {

// Folder names under `versions`, in the order the file system lists them, without the
// staging folders of installs.
std::vector<std::string> list_versions(const LauncherPaths& paths);

void rename_version(const LauncherPaths& paths, const std::string& old_name,
                    const std::string& new_name);

// Asks first; a missing build or bad name squeaks and says "This version don't exist".
void delete_version(const LauncherPaths& paths, const std::string& name, Interaction& interaction);

}  // namespace mg
