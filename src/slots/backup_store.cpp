#include "slots/backup_store.hpp"

#include <algorithm>

#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/file_attributes.hpp"
#include "slots/backup_folder.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"

namespace mg {
namespace {

// "20261215T101500Z-": what comes before the slot part of a backup's name.
constexpr std::size_t slot_part_start = 17;

// The slot part of the name, without the "-<n>" keep_live_backup adds to a second backup made
// within the same second.
std::string slot_part_of_name(const std::string& name) {
    std::string part = name.substr(slot_part_start);
    const auto dash = part.rfind('-');
    if (dash != std::string::npos && dash > 0 && dash + 1 < part.size() &&
        std::all_of(part.begin() + static_cast<std::ptrdiff_t>(dash) + 1, part.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        part.erase(dash);
    }
    return part == unattached_slot_part ? std::string() : part;
}

std::string slot_of_backup(const std::filesystem::path& backup, const std::string& name) {
    if (is_file(backup / marker_file_name)) {
        try {
            std::string slot = read_marker_name(backup);
            if (!slot.empty()) {
                return slot;
            }
        } catch (const LauncherError&) {
            // A marker the player broke: the name still says where the backup came from.
        }
    }
    return slot_part_of_name(name);
}

SaveSummary summary_of_backup(const std::filesystem::path& backup, const RoomTable& rooms) {
    SaveSummary summary;
    try {
        summarise_save_folder(backup, rooms, summary);
    } catch (const LauncherError&) {
        // One unreadable save must not hide the other backups.
        summary = SaveSummary{};
    }
    return summary;
}

// The folder of backup `name`; refuses a name that is no backup's, so nothing outside `backups`
// is ever reached.
std::filesystem::path backup_folder_of(const LauncherPaths& paths, const std::string& name) {
    if (!is_backup_name(name) || !is_plain_folder_name(name)) {
        throw LauncherError(ErrorKind::value, "not a backup: " + quoted_name(name));
    }
    return join_name(backups_folder(paths), name);
}

}  // namespace

std::vector<BackupEntry> list_backups(const LauncherPaths& paths, const RoomTable& rooms) {
    const auto folder = backups_folder(paths);
    if (!entry_exists(folder)) {
        return {};
    }
    std::vector<std::string> names = backups_in_order(folder);
    std::reverse(names.begin(), names.end());
    std::vector<BackupEntry> backups;
    backups.reserve(names.size());
    for (std::string& name : names) {
        const auto backup = join_name(folder, name);
        BackupEntry entry;
        entry.time = backup_time(name);
        entry.slot = slot_of_backup(backup, name);
        entry.summary = summary_of_backup(backup, rooms);
        entry.name = std::move(name);
        backups.push_back(std::move(entry));
    }
    return backups;
}

void restore_backup(const LauncherPaths& paths, const std::string& backup,
                    const std::string& new_slot_name) {
    const auto slot = require_new_slot(paths, new_slot_name);
    const auto source = backup_folder_of(paths, backup);
    if (!is_folder(source)) {
        throw LauncherError(ErrorKind::file_not_found,
                            "no such backup: '" + utf8_from_path(source) + "'");
    }
    // Staged among the backups, not among the slots: a slot list never shows it, and one left by
    // a killed launcher is removed at the next start like an unfinished backup.
    const auto staging = temporary_sibling(source);
    try {
        copy_tree(source, staging, false);
        write_new_marker(staging, new_slot_name);
        // Refuses a slot made meanwhile under the same name.
        rename_path(staging, slot);
    } catch (...) {
        remove_tree_quietly(staging);
        throw;
    }
}

void delete_backup(const LauncherPaths& paths, const std::string& backup) {
    const auto doomed = backup_folder_of(paths, backup);
    const auto folder = backups_folder(paths);
    if (entry_exists(doomed)) {
        const auto moved = temporary_sibling(doomed);
        rename_path(doomed, moved);
        remove_tree(moved);
    }
    if (!is_folder(folder)) {
        return;
    }
    // The record keeps only backups that stand, so this drops the line of the removed one.
    write_order(folder, backups_in_order(folder));
}

}  // namespace mg
