#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_share.hpp"

namespace mg {

fs::path cloud_staging_folder(const LauncherPaths& paths) {
    return paths.launcher_folder / "cloud-staging";
}

fs::path replaced_slot_folder(const LauncherPaths& paths, const std::string& slot) {
    return join_name(cloud_staging_folder(paths) / "replaced", slot);
}

void clear_cloud_staging(const LauncherPaths& paths) {
    const auto staging = cloud_staging_folder(paths);
    const auto replaced = staging / "replaced";
    if (is_folder(replaced)) {
        for (const auto& old : list_entries(replaced)) {
            // Without its slot the old folder is the slot's only copy: the swap stopped between
            // its two renames. With it, the new version is in place and the old one can go.
            const auto slot = paths.slots_folder / old.filename();
            if (!entry_exists(slot)) {
                rename_path(old, slot);
            }
        }
    }
    remove_tree(staging);
}

void clear_cloud_staging_quietly(const LauncherPaths& paths) noexcept {
    try {
        clear_cloud_staging(paths);
    } catch (...) {
        // Left for the next action or start, which tries again.
    }
}

}  // namespace mg
