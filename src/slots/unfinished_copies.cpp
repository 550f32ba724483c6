#include "slots/unfinished_copies.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "core/console.hpp"
#include "core/copy_journal.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/folder_listing.hpp"

namespace mg {
namespace {

void put_right(const std::filesystem::path& folder) {
    try {
        finish_interrupted_copy(folder);
    } catch (const std::exception& failure) {
        console_error(std::string("cannot finish an interrupted copy: ") + failure.what());
    }
}

// Each sub-folder of `parent`; nothing when it does not exist yet. A link is never entered: it
// leads to a folder the launcher does not own, whose files it must not remove. (A copy into a
// slot that is such a link puts it right itself, as every copy does first.)
void put_right_each(const std::filesystem::path& parent) {
    if (!is_folder(parent)) {
        return;
    }
    std::error_code error;
    const std::vector<FolderEntry> entries = list_folder(parent, error);
    if (error) {
        console_error("cannot finish interrupted copies: cannot list folder: " + error.message() +
                      ": '" + utf8_from_path(parent) + "'");
    }
    for (const FolderEntry& entry : entries) {
        if (entry.is_folder && !entry.is_link) {
            put_right(parent / entry.name);
        }
    }
}

// Backups are made, and old ones removed, under a temporary name (keep_live_backup).
void remove_unfinished_backups(const std::filesystem::path& backups) {
    if (!is_folder(backups)) {
        return;
    }
    try {
        for (const auto& entry : list_entries(backups)) {
            if (is_temporary_name(utf8_from_path(entry.filename()))) {
                remove_tree(entry);
            }
        }
    } catch (const std::exception& failure) {
        console_error(std::string("cannot remove an unfinished backup: ") + failure.what());
    }
}

}  // namespace

void finish_interrupted_copies(const LauncherPaths& paths) {
    put_right(paths.live_save_folder);
    put_right_each(paths.slots_folder);
    remove_unfinished_backups(paths.launcher_folder / "backups");
    put_right_each(paths.launcher_folder / "backups");
}

}  // namespace mg
