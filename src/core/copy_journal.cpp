#include "core/copy_journal.hpp"

#include <algorithm>
#include <system_error>

#include "core/durable_files.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/folder_listing.hpp"

namespace mg {
namespace {

constexpr const char* writing = "writing";
constexpr const char* writing_new_folder = "writing new folder";
constexpr const char* renaming = "renaming";

std::string as_text(const fs::path& relative) {
    const std::u8string text = relative.generic_u8string();
    return {text.begin(), text.end()};
}

fs::path as_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// A journal is read back from a folder anyone can write to: only names inside it count.
bool stays_inside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) {
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

// Links are not followed: a temporary file is only ever written inside the tree itself. A folder
// that may not be read holds none of them.
void find_temporary_files(const fs::path& folder, std::vector<fs::path>& found) {
    std::error_code error;
    const std::vector<FolderEntry> entries = list_folder(folder, error);
    if (error == std::errc::permission_denied) {
        return;
    }
    if (error) {
        raise_file_error(error, "cannot list folder", folder);
    }
    for (const FolderEntry& entry : entries) {
        if (is_temporary_name(utf8_from_path(entry.name))) {
            found.push_back(folder / entry.name);
        } else if (entry.is_folder && !entry.is_link) {
            find_temporary_files(folder / entry.name, found);
        }
    }
}

// A temporary entry may be a whole staged folder (copy_tree writes a folder that replaces a
// file that way).
void remove_temporary_files(const fs::path& folder) {
    std::vector<fs::path> found;
    find_temporary_files(folder, found);
    for (const fs::path& entry : found) {
        remove_tree(entry);
    }
}

void finish_renames(const fs::path& folder, const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const auto end = list.find('\0', start);
        if (end == std::string::npos) {
            break;
        }
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
        const fs::path temporary = as_path(names[i]);
        const fs::path target = as_path(names[i + 1]);
        if (!stays_inside(temporary) || !stays_inside(target) ||
            !is_temporary_name(utf8_from_path(temporary.filename()))) {
            continue;
        }
        if (entry_exists(folder / temporary)) {
            replace_entry(folder / temporary, folder / target);
            const fs::path parent = (folder / target).parent_path();
            if (std::find(folders.begin(), folders.end(), parent) == folders.end()) {
                folders.push_back(parent);
            }
        }
    }
    for (const fs::path& parent : folders) {
        flush_folder(parent);
    }
}

}  // namespace

void replace_entry(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    const fs::file_type there = fs::symlink_status(target, error).type();
    const bool folder_there = there == fs::file_type::directory;
    const bool folder_coming =
        fs::symlink_status(temporary, error).type() == fs::file_type::directory;
    // A rename replaces a file in one step, but neither puts a folder over a file nor anything
    // over a folder that holds something: the old entry goes first. A kill in between is
    // finished from the journal, which repeats this.
    if (folder_there || (folder_coming && there != fs::file_type::not_found)) {
        remove_tree(target);
    }
    rename_over(temporary, target);
}

bool is_copy_bookkeeping(const std::string& file_name) {
    return file_name == copy_journal_name || is_temporary_name(file_name);
}

CopyJournal::CopyJournal(fs::path destination, bool created_destination)
    : destination_(std::move(destination)) {
    write(created_destination ? writing_new_folder : writing);
}

void CopyJournal::commit(const std::vector<PendingRename>& renames) {
    std::string content = std::string(renaming) + "\n";
    for (const PendingRename& rename : renames) {
        content += as_text(rename.temporary.lexically_relative(destination_)) + '\0';
        content += as_text(rename.target.lexically_relative(destination_)) + '\0';
    }
    write(content);
}

void CopyJournal::close() {
    std::error_code error;
    fs::remove(destination_ / copy_journal_name, error);
    if (error) {
        raise_file_error(error, "cannot remove", destination_ / copy_journal_name);
    }
}

void CopyJournal::write(const std::string& content) {
    write_file_atomically(destination_ / copy_journal_name, content);
}

bool finish_interrupted_copy(const fs::path& folder) {
    const fs::path journal = folder / copy_journal_name;
    if (!is_file(journal)) {
        // The journal's own temporary file, from a kill before the journal was in place.
        if (is_folder(folder)) {
            for (const fs::path& entry : list_entries(folder)) {
                if (is_temporary_name(utf8_from_path(entry.filename()))) {
                    remove_tree_quietly(entry);
                }
            }
        }
        return false;
    }
    const std::string content = read_file(journal);
    const auto line_end = content.find('\n');
    const std::string state = content.substr(0, line_end);
    if (state == writing_new_folder) {
        // Nothing of it was in place yet: the folder did not exist before the copy.
        remove_tree(folder);
        return true;
    }
    if (state == renaming && line_end != std::string::npos) {
        finish_renames(folder, content.substr(line_end + 1));
    }
    remove_temporary_files(folder);
    std::error_code error;
    fs::remove(journal, error);
    if (error) {
        raise_file_error(error, "cannot remove", journal);
    }
    return true;
}

}  // namespace mg
