/*
 * Decides whether a backup can be skipped, checking the marker, the slot folder and then the
 * files, so that each doubt ends in nullopt and a backup is made.
 */
#include "slots/live_kept_in_slot.hpp"

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/quick_check.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"

namespace mg {

std::optional<std::string> slot_keeping_live_save(const LauncherPaths& paths) {
    std::optional<std::string> name;
    try {
        name = live_marker_name(paths);
    } catch (const LauncherError&) {
        return std::nullopt;  // a marker that cannot be read names no slot for sure
    }
    // Checked before the name is joined to the slots folder, so the comparison cannot be led to a
    // folder elsewhere.
    if (!name || !is_plain_folder_name(*name)) {
        return std::nullopt;
    }
    const auto slot = join_name(paths.slots_folder, *name);
    if (!is_folder(slot) || !tree_is_kept_in(paths.live_save_folder, slot)) {
        return std::nullopt;
    }
    return name;
}

}  // namespace mg
