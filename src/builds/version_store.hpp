#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/folder_store.hpp"
#include "core/launcher_paths.hpp"

namespace mg {

// The build folders under `versions`, staging folders of installs included.
FolderStore build_folders(const LauncherPaths& paths);

// Folder names under `versions`, in the order the file system lists them, without the
// staging folders of installs.
std::vector<std::string> list_versions(const LauncherPaths& paths);

// Renames a build folder; both names must be plain folder names.
void rename_version(const LauncherPaths& paths, const std::string& old_name,
                    const std::string& new_name);

// Deletes build `name` once `confirm` says yes (FolderStore::remove); before asking, the
// console says which build and folder would go.
DeleteOutcome delete_build(const LauncherPaths& paths, const std::string& name,
                           const std::function<bool()>& confirm);

}  // namespace mg
