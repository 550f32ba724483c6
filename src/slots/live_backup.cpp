#include "slots/live_backup.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/console.hpp"
#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/file_attributes.hpp"
#include "platform/folder_listing.hpp"
#include "slots/backup_folder.hpp"
#include "slots/live_kept_in_slot.hpp"
#include "slots/marker.hpp"
#include "slots/utf8_boundary.hpp"

namespace mg {
namespace {

constexpr const char* unattached = unattached_slot_part;
// Keeps "<stamp>-<name>-<n>" short: a backup's files must stay inside Windows' 260-character
// paths however long the slot's name (which already stands once in the slot's own path).
constexpr std::size_t longest_slot_part = 40;

// Cut at a character boundary, so a long UTF-8 name stays valid text.
std::string shortened(const std::string& name) {
    if (name.size() <= longest_slot_part) {
        return name;
    }
    std::string cut = name.substr(0, utf8_character_start(name, longest_slot_part));
    // A cut name must still be a plain folder name.
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '.')) {
        cut.pop_back();
    }
    return cut.empty() ? unattached : cut;
}

// The slot the live save folder belongs to, as far as it can be told.
std::string live_slot_part(const LauncherPaths& paths) {
    try {
        const auto name = live_marker_name(paths);
        if (name && is_plain_folder_name(*name)) {
            return shortened(*name);
        }
    } catch (const LauncherError&) {
        // An unreadable marker must not stand between the player and a safe copy.
    }
    return unattached;
}

bool holds_anything(const std::filesystem::path& folder) {
    std::error_code error;
    return !list_folder(folder, error).empty();
}

// Removes all but the newest backups by the order they were made; the last in `order` is the
// one just made and always stays. A backup that cannot be removed only costs room, so it is
// reported and the load goes on.
void prune_backups(const std::filesystem::path& folder, const std::vector<std::string>& order) {
    std::vector<std::string> kept;
    const std::size_t surplus =
        order.size() > live_backups_kept ? order.size() - live_backups_kept : 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i < surplus) {
            try {
                // Out of the way first, so a removal cut short leaves no half backup behind.
                const auto doomed = temporary_sibling(join_name(folder, order[i]));
                rename_path(join_name(folder, order[i]), doomed);
                remove_tree(doomed);
                continue;
            } catch (const LauncherError& failure) {
                console_error(std::string("cannot remove an old backup: ") + failure.what());
            }
        }
        kept.push_back(order[i]);
    }
    write_order(folder, kept);
}

}  // namespace

std::optional<std::filesystem::path> keep_live_backup(const LauncherPaths& paths,
                                                      std::chrono::system_clock::time_point now) {
    if (!holds_anything(paths.live_save_folder)) {
        return std::nullopt;
    }
    // Nothing would be lost: the slot the folder came from already holds every file of it.
    if (const auto slot = slot_keeping_live_save(paths)) {
        console_line("no backup of LOCAL MOSSGROVE: every file is already in the save (" + *slot +
                     ")");
        return std::nullopt;
    }
    const auto folder = paths.launcher_folder / "backups";
    create_folders(folder);
    const std::string base = utc_stamp(now) + "-" + live_slot_part(paths);
    std::string name = base;
    for (int n = 2; entry_exists(join_name(folder, name)); ++n) {
        name = base + "-" + std::to_string(n);
    }
    // Recorded before it is filled, so even a backup whose copy fails keeps its place.
    std::vector<std::string> order = backups_in_order(folder);
    order.push_back(name);
    write_order(folder, order);
    const auto backup = join_name(folder, name);
    // Made under a temporary name and renamed whole, so a backup cut short never passes for one;
    // such a leftover is removed when the launcher starts again.
    const auto staging = temporary_sibling(backup);
    try {
        copy_tree(paths.live_save_folder, staging, false);
    } catch (...) {
        remove_tree_quietly(staging);
        throw;
    }
    rename_path(staging, backup);
    console_line("backup of LOCAL MOSSGROVE in " + utf8_from_path(backup));
    prune_backups(folder, order);
    return backup;
}

}  // namespace mg
