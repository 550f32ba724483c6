#include "slots/slot_store.hpp"

#include <exception>
#include <system_error>

#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"

namespace mg {

std::vector<std::string> list_slots(const LauncherPaths& paths) {
    return list_folder_names(paths.slots_folder);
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
        std::error_code ignored;
        std::filesystem::remove_all(slot, ignored);
        throw;
    }
    if (copy_failure) {
        std::rethrow_exception(copy_failure);
    }
}

}  // namespace

void create_slot(const LauncherPaths& paths, const std::string& name, bool import_live) {
    require_slot_name(name);
    const auto slot = join_name(paths.slots_folder, name);
    if (import_live) {
        import_live_folder(paths, slot, name);
    } else {
        create_new_folder(slot);
        write_new_marker(slot, name);
    }
}

void rename_save(const LauncherPaths& paths, const std::string& old_name,
                 const std::string& new_name) {
    require_plain_folder_name(old_name, "save");
    require_slot_name(new_name);
    const auto from = join_name(paths.slots_folder, old_name);
    const auto to = join_name(paths.slots_folder, new_name);
    console_line("renaming..");
    console_line("rename" + utf8_from_path(from) + "to" + utf8_from_path(to));
    rename_path(from, to);
    rewrite_marker_name(to, new_name);
}

void delete_save(const LauncherPaths& paths, const std::string& name, Interaction& interaction) {
    if (!is_plain_folder_name(name) || !entry_exists(join_name(paths.slots_folder, name))) {
        interaction.play_sound("sqek.wav");
        interaction.inform("U stupid", "This save don't exist");
        return;
    }
    const auto slot = join_name(paths.slots_folder, name);
    console_line("la save " + name + " va etre suprr");
    console_line(utf8_from_path(slot));
    if (interaction.ask_yes_no("Are you sure ?",
                               "Do you want to really reset this timeline ? :)")) {
        // Only a folder is a slot: a file of that name is left alone.
        if (!is_folder(slot)) {
            raise_file_error(std::make_error_code(std::errc::not_a_directory), "cannot remove",
                             slot);
        }
        remove_tree(slot);
    }
}

}  // namespace mg
