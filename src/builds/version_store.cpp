#include "builds/version_store.hpp"

#include "builds/build_staging.hpp"

#include "core/console.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"

namespace mg {

std::vector<std::string> list_versions(const LauncherPaths& paths) {
    std::vector<std::string> names = list_folder_names(paths.builds_folder);
    // An install in progress, or one that was killed, is not a build.
    std::erase_if(names, [](const std::string& name) { return is_staging_folder_name(name); });
    return names;
}

void rename_version(const LauncherPaths& paths, const std::string& old_name,
                    const std::string& new_name) {
    require_plain_folder_name(old_name, "build");
    require_plain_folder_name(new_name, "build");
    const fs::path from = join_name(paths.builds_folder, old_name);
    const fs::path to = join_name(paths.builds_folder, new_name);
    console_line("renaming..");
    console_line("rename " + utf8_from_path(from) + " to " + utf8_from_path(to));
    rename_path(from, to);
}

void delete_version(const LauncherPaths& paths, const std::string& name, Interaction& interaction) {
    // Any entry of that name counts here; a file is refused only when the removal tries it.
    if (!is_plain_folder_name(name) || !entry_exists(join_name(paths.builds_folder, name))) {
        interaction.play_sound("sqek.wav");
        interaction.inform("U stupid", "This version don't exist");
        return;
    }
    const fs::path build = join_name(paths.builds_folder, name);
    console_line("la version " + name + " va etre suprr");
    console_line(utf8_from_path(build));
    if (!interaction.ask_yes_no("Are you sure ?", "Do you want to realy end now ?")) {
        return;
    }
    if (!is_folder(build)) {
        raise_file_error(std::make_error_code(std::errc::not_a_directory), "cannot remove build",
                         build);
    }
    remove_tree(build);
}

}  // namespace mg
