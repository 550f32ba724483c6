/*
 * Maps names to paths under parent_ and passes the disk work to the shared file-system steps,
 * adding the name checks and the order they run in. No list of folders is kept between calls, so
 * names() and remove() see the disk as it is at that moment.
 */
#include "core/folder_store.hpp"

#include <system_error>
#include <utility>

#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"

namespace mg {

FolderStore::FolderStore(std::filesystem::path parent, std::string what, std::string removal_action)
    : parent_(std::move(parent)),
      what_(std::move(what)),
      removal_action_(std::move(removal_action)) {}

// Joins without checking the name; rename() and remove() check it themselves before they build a
// path.
std::filesystem::path FolderStore::folder(const std::string& name) const {
    return join_name(parent_, name);
}

std::vector<std::string> FolderStore::names() const {
    return list_folder_names(parent_);
}

void FolderStore::rename(
    const std::string& old_name, const std::string& new_name,
    const std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>&
        before_move) const {
    require_plain_folder_name(old_name, what_);
    require_plain_folder_name(new_name, what_);
    const auto from = folder(old_name);
    const auto to = folder(new_name);
    before_move(from, to);
    rename_path(from, to);
}

DeleteOutcome FolderStore::remove(const std::string& name,
                                  const std::function<bool()>& confirm) const {
    // Any entry of that name counts here; a file is refused only once the removal is confirmed.
    if (!is_plain_folder_name(name) || !entry_exists(folder(name))) {
        // The name test comes first and short-circuits, so a refused name is never turned into a
        // path.
        return DeleteOutcome::missing;
    }
    if (!confirm()) {
        return DeleteOutcome::kept;
    }
    const auto target = folder(name);
    if (!is_folder(target)) {
        raise_file_error(std::make_error_code(std::errc::not_a_directory), removal_action_, target);
    }
    remove_tree(target);
    return DeleteOutcome::deleted;
}

}  // namespace mg
