#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

namespace mg {

// One entry of a folder, as the listing saw it.
struct FolderEntry {
    std::filesystem::path name;  // the entry's own name, without its folder
    bool is_folder = false;      // a folder, or a link to one (the link is followed)
    bool is_link = false;        // the entry itself is a symbolic link (Windows: any reparse point)
};

// The entries of `folder` in the order the system lists them, without "." and "..". Works
// whatever the length of the folder's path (on Windows through its extended-length form, see
// long_paths.hpp). On failure sets `error` (cleared on success) and returns what was listed up to
// then; a folder is read once, so a listing always ends.
std::vector<FolderEntry> list_folder(const std::filesystem::path& folder, std::error_code& error);

// Removes the file, link or empty folder at `path`, without following a link: a link to a folder
// goes, the folder stays. Sets `error` when nothing could be removed (also when there was
// nothing to remove), clears it on success. Works whatever the length of the path.
void remove_entry(const std::filesystem::path& path, std::error_code& error);

}  // namespace mg
