#include "builds/version_store.hpp"

#include "builds/build_staging.hpp"

#include "core/console.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"

namespace mg {

FolderStore build_folders(const LauncherPaths& paths) {
    // A file where a build should be is refused with this action.
    return FolderStore(paths.builds_folder, "build", "cannot remove build");
}

std::vector<std::string> list_versions(const LauncherPaths& paths) {
    std::vector<std::string> names = build_folders(paths).names();
    // An install in progress, or one that was killed, is not a build.
    std::erase_if(names, [](const std::string& name) { return is_staging_folder_name(name); });
    return names;
}

void rename_version(const LauncherPaths& paths, const std::string& old_name,
                    const std::string& new_name) {
    build_folders(paths).rename(old_name, new_name, [](const fs::path& from, const fs::path& to) {
        console_line("renaming..");
        console_line("rename " + utf8_from_path(from) + " to " + utf8_from_path(to));
    });
}

DeleteOutcome delete_build(const LauncherPaths& paths, const std::string& name,
                           const std::function<bool()>& confirm) {
    return build_folders(paths).remove(name, [&] {
        console_line("la version " + name + " va etre suprr");
        console_line(utf8_from_path(join_name(paths.builds_folder, name)));
        return confirm();
    });
}

}  // namespace mg
