#include "slots/live_backup.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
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
#include "slots/live_kept_in_slot.hpp"
#include "slots/marker.hpp"
#include "slots/utf8_boundary.hpp"

namespace mg {
namespace {

constexpr const char* unattached = "unattached";
// "20261215T101500Z": what every backup's name starts with.
constexpr std::size_t stamp_length = 16;
// Keeps "<stamp>-<name>-<n>" short: a backup's files must stay inside Windows' 260-character
// paths however long the slot's name (which already stands once in the slot's own path).
constexpr std::size_t longest_slot_part = 40;

std::string utc_stamp(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(floor<seconds>(now - day));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

bool is_backup_name(const std::string& name) {
    if (name.size() <= stamp_length || name[stamp_length] != '-') {
        return false;
    }
    for (std::size_t i = 0; i < stamp_length; ++i) {
        const char c = name[i];
        const bool wanted = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : c >= '0' && c <= '9';
        if (!wanted) {
            return false;
        }
    }
    return true;
}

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

// "backups"/"order.txt": the backups' names, one a line, oldest first. The names' time stamps
// cannot order them: the clock may have been set back between two loads.
constexpr const char* order_file_name = "order.txt";

// The backups standing in `folder`, oldest first. Those the record names come in its order;
// any it does not know (made before it existed) are older than all of them and go first,
// ordered by name. Only listed folders count, so the record never names what gets removed.
std::vector<std::string> backups_in_order(const std::filesystem::path& folder) {
    std::vector<std::string> unrecorded;
    for (const std::string& name : list_folder_names(folder)) {
        if (is_backup_name(name)) {
            unrecorded.push_back(name);
        }
    }
    std::vector<std::string> recorded;
    const auto record = folder / order_file_name;
    if (is_file(record)) {
        std::istringstream lines(read_file(record));
        for (std::string name; std::getline(lines, name);) {
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            const auto found = std::find(unrecorded.begin(), unrecorded.end(), name);
            if (found != unrecorded.end()) {
                recorded.push_back(name);
                unrecorded.erase(found);
            }
        }
    }
    std::sort(unrecorded.begin(), unrecorded.end());
    unrecorded.insert(unrecorded.end(), recorded.begin(), recorded.end());
    return unrecorded;
}

void write_order(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    write_file_atomically(folder / order_file_name, text);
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
