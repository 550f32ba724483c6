/*
 * Turns a folder tree into values that tests can compare before and after an operation: names
 * alone, names with contents, or full entries. The detailed form takes its order from the sorted
 * names and describes each path in turn. Links to folders are listed but not entered, as the
 * recursive iterator does not follow them by default.
 */
#include "folder_trees.hpp"

#include <algorithm>

#include "permission_bits.hpp"
#include "temp_folder.hpp"

namespace mg::testing {

namespace fs = std::filesystem;

std::vector<std::string> tree_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // For the folder "saves", the entry "saves/A/file0" becomes "A/file0".
        names.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    // Directory iteration has no promised order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> tree_contents(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    // The iterator would throw on a missing folder.
    if (!fs::exists(folder)) {
        return entries;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries[entry.path().lexically_relative(folder).generic_string()] =
            entry.is_regular_file() ? read_text(entry.path()) : "<folder>";
    }
    return entries;
}

namespace {

TreeEntry describe(const fs::path& path, const std::string& relative) {
    TreeEntry entry;
    entry.path = relative;
    entry.is_folder = fs::is_directory(path);
    if (!entry.is_folder) {
        entry.content = read_text(path);
    }
    entry.modification = file_times(path).modification;
    entry.permission_bits = permission_bits(path);
    return entry;
}

}  // namespace

std::vector<TreeEntry> tree_in_detail(const fs::path& folder) {
    std::vector<TreeEntry> entries{describe(folder, ".")};
    for (const std::string& name : tree_of(folder)) {
        entries.push_back(describe(folder / fs::path(name), name));
    }
    return entries;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Octal applies to the
// permission bits alone; the stream is set back to decimal before the size is printed.
void PrintTo(const TreeEntry& entry, std::ostream* out) {
    *out << entry.path << (entry.is_folder ? "/" : "") << " mtime " << entry.modification.seconds
         << "." << entry.modification.nanoseconds << " mode 0" << std::oct << entry.permission_bits
         << std::dec;
    if (!entry.is_folder) {
        *out << " " << entry.content.size() << " bytes";
        // Longer contents show only their size, which keeps failure messages readable.
        if (entry.content.size() <= 40) {
            *out << " \"" << entry.content << "\"";
        }
    }
}

}  // namespace mg::testing
