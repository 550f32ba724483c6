#include "slots/slot_store.hpp"

#include <exception>

#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"

namespace mg {

FolderStore slot_folders(const LauncherPaths& paths) {
    // A file where a slot should be is refused with this action.
    return FolderStore(paths.slots_folder, "save", "cannot remove");
}

std::vector<std::string> list_slots(const LauncherPaths& paths) {
    return slot_folders(paths).names();
}

namespace {

// The live save folder's marker comes along with an import and names another slot: the new
// slot must name itself whatever else failed, or playing it would sync into that other slot.
void import_live_folder(const LauncherPaths& paths, const std::filesystem::path& slot,
                        const std::string& name) {
    std::exception_ptr copy_failure;
    try {
        copy_tree(paths.live_save_folder, slot, false);
    } catch (const CopyTreeError&) {
        // Raised only once the new slot folder stands, with every entry that could be copied.
        copy_failure = std::current_exception();
    }
    try {
        write_new_marker(slot, name);
    } catch (...) {
        // A slot that cannot name itself is not kept.
        remove_tree_quietly(slot);
        throw;
    }
    if (copy_failure) {
        std::rethrow_exception(copy_failure);
    }
}

}  // namespace

fs::path require_new_slot(const LauncherPaths& paths, const std::string& name) {
    require_slot_name(name);
    const auto slot = join_name(paths.slots_folder, name);
    if (entry_exists(slot)) {
        raise_file_error(std::make_error_code(std::errc::file_exists), "cannot create folder",
                         slot);
    }
    return slot;
}

void create_slot(const LauncherPaths& paths, const std::string& name, bool import_live) {
    const auto slot = require_new_slot(paths, name);
    if (import_live) {
        import_live_folder(paths, slot, name);
    } else {
        create_new_folder(slot);
        write_new_marker(slot, name);
    }
}

void rename_save(const LauncherPaths& paths, const std::string& old_name,
                 const std::string& new_name) {
    slot_folders(paths).rename(old_name, new_name, [&](const fs::path& from, const fs::path& to) {
        require_slot_name(new_name);
        console_line("renaming..");
        console_line("rename" + utf8_from_path(from) + "to" + utf8_from_path(to));
    });
    rewrite_marker_name(join_name(paths.slots_folder, new_name), new_name);
}

DeleteOutcome delete_slot(const LauncherPaths& paths, const std::string& name,
                          const std::function<bool()>& confirm) {
    return slot_folders(paths).remove(name, [&] {
        console_line("la save " + name + " va etre suprr");
        console_line(utf8_from_path(join_name(paths.slots_folder, name)));
        return confirm();
    });
}

}  // namespace mg
