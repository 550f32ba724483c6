#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "file_times.hpp"

namespace mg::testing {

// The names of every entry under `folder` (hidden ones too), relative to it with "/" between
// folders, sorted.
std::vector<std::string> tree_of(const std::filesystem::path& folder);

// Every entry under `folder`, relative to it with "/" between folders, mapped to a file's bytes
// or "<folder>"; empty when `folder` does not exist. Shows what changed on disk and what did not.
std::map<std::string, std::string> tree_contents(const std::filesystem::path& folder);

// One entry of a folder tree with what a copy of the tree must keep of it.
struct TreeEntry {
    std::string path;  // relative to the tree's top ("." for the top), "/" between folders
    bool is_folder = false;
    std::string content;  // a file's bytes; empty for a folder
    FileTime modification;
    unsigned permission_bits = 0;  // as permission_bits.hpp reads them (the read-only flag)
    bool operator==(const TreeEntry&) const = default;
};

// Every entry of `folder`, the folder itself first, then sorted by path; links followed. Access
// times are left out: reading the tree moves them.
std::vector<TreeEntry> tree_in_detail(const std::filesystem::path& folder);

void PrintTo(const TreeEntry& entry, std::ostream* out);

}  // namespace mg::testing
