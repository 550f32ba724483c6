/*
 * Compares files by size and stamp instead of content. A QuickLook taken of the original is held
 * against the copy's current state, and the tree check repeats this for each file while walking
 * the original's folders. A single file's look throws on failure, whereas the comparisons with a
 * copy turn failures into false.
 */
#include "core/quick_check.hpp"

#include <system_error>

#include "core/copy_journal.hpp"
#include "core/file_attributes.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/folder_listing.hpp"

namespace mg {

QuickLook quick_look(const fs::path& file) {
    QuickLook look;
    look.stamp = read_stamp(file);
    std::error_code error;
    look.size = fs::file_size(file, error);
    if (error) {
        raise_file_error(error, "cannot read size", file);
    }
    return look;
}

bool passes_quick_check(const QuickLook& original, const fs::path& copy) {
    std::error_code error;
    const FileStamp there = read_stamp(copy, error);
    if (error || !is_file(copy)) {
        return false;
    }
    // A copy that vanishes after the checks above sets the error here, and the result is false.
    const auto size = fs::file_size(copy, error);
    return !error && size == original.size &&
           there.modification_time == original.stamp.modification_time &&
           there.modification_fraction == original.stamp.modification_fraction &&
           there.attributes == original.stamp.attributes;
}

bool unchanged_between(const QuickLook& before, const QuickLook& after) {
    return before.size == after.size &&
           before.stamp.modification_time == after.stamp.modification_time &&
           before.stamp.modification_fraction == after.stamp.modification_fraction;
}

namespace {

// Walks the original, not the copy, so extra entries in the copy go unnoticed. An empty original
// folder passes once its counterpart is a folder without a journal.
bool folder_is_kept_in(const fs::path& original, const fs::path& copy) {
    std::error_code error;
    const std::vector<FolderEntry> entries = list_folder(original, error);
    if (error || !is_folder(copy) || entry_exists(copy / copy_journal_name)) {
        return false;
    }
    for (const FolderEntry& entry : entries) {
        const std::string name = utf8_from_path(entry.name);
        // The copy's journal was looked up by path above; the original's turns up in its own
        // listing. This test stands before the bookkeeping skip so that a journal cannot be passed
        // over as a leftover.
        if (name == copy_journal_name) {
            return false;
        }
        if (is_copy_bookkeeping(name)) {
            continue;
        }
        // Tested before the folder branch, so the walk does not descend through a link.
        if (entry.is_link) {
            return false;
        }
        const fs::path from = original / entry.name;
        const fs::path to = copy / entry.name;
        if (entry.is_folder) {
            if (!folder_is_kept_in(from, to)) {
                return false;
            }
            continue;
        }
        // quick_look throws when the original's size or times cannot be read; here that means no
        // sure match.
        try {
            if (!passes_quick_check(quick_look(from), to)) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool tree_is_kept_in(const fs::path& original, const fs::path& copy) {
    try {
        // Without the folder test, an original that is missing or is a file would depend on how
        // the listing reports it.
        return is_folder(original) && folder_is_kept_in(original, copy);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace mg
