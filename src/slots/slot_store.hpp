#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/folder_store.hpp"
#include "core/launcher_paths.hpp"

namespace mg {

// The slot folders under `saves`.
FolderStore slot_folders(const LauncherPaths& paths);

// Folder names under `saves`, in the order the file system lists them.
std::vector<std::string> list_slots(const LauncherPaths& paths);

// The checks every new slot passes before the disk is touched, whatever fills it: a plain folder
// name whose marker reads back as itself (require_slot_name), and no entry of that name under
// `saves` yet. Returns the folder the slot will have. Throws LauncherError (ErrorKind::value,
// ErrorKind::file_exists) otherwise.
std::filesystem::path require_new_slot(const LauncherPaths& paths, const std::string& name);

// The disk work of the New save dialog: an empty slot, or a copy of the live save folder when
// `import_live` is set, with a marker naming it. Refuses, before the disk is touched, a name that
// is not a plain folder name or whose marker would not read back as itself, and an existing
// slot. An import that could not copy every entry still leaves the new slot with its own marker
// (never the live save folder's) and then raises the copy's CopyTreeError; a slot whose marker
// cannot be written is removed again.
void create_slot(const LauncherPaths& paths, const std::string& name, bool import_live);

// Renames a slot folder and sets its marker's name; the new name is checked like a new slot's
// before anything moves. A marker that cannot be rewritten fails after the folder moved.
void rename_save(const LauncherPaths& paths, const std::string& old_name,
                 const std::string& new_name);

// Deletes slot `name` once `confirm` says yes (FolderStore::remove); before asking, the console
// says which slot and folder would go.
DeleteOutcome delete_slot(const LauncherPaths& paths, const std::string& name,
                          const std::function<bool()>& confirm);

}  // namespace mg
