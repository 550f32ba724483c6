/*
 * Turns a time into the stamp that begins a backup's name and back again, and works out the
 * backups' order from the names found in a folder and the record beside them. Digits are parsed
 * only after the shape check has passed. Reading the order writes to disk in one case: an
 * oversized record is replaced through write_order.
 */
#include "slots/backup_folder.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/console.hpp"
#include "core/file_system.hpp"

namespace mg {
namespace {

// Eight date digits, 'T', six time digits and 'Z': 8 + 1 + 6 + 1 = 16.
constexpr std::size_t stamp_length = 16;

// "backups"/"order.txt": the backups' names, one a line, oldest first.
constexpr const char* order_file_name = "order.txt";

// Looks at the shape only: "20261399T996199Z" passes here and is turned down by backup_time.
// Whatever follows the first 16 characters is ignored.
bool is_stamp_shaped(const std::string& name) {
    if (name.size() < stamp_length) {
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

// The range must lie inside `text` and hold only digits, as nothing is checked here. In
// "20261215T101500Z", two digits at 4 give 1 * 10 + 2 = 12.
int digits_at(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::filesystem::path backups_folder(const LauncherPaths& paths) {
    return paths.launcher_folder / "backups";
}

std::string utc_stamp(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so `now - day` is never negative and
    // fractions of a second are dropped.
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

std::optional<std::chrono::system_clock::time_point> backup_time(const std::string& name) {
    using namespace std::chrono;
    if (!is_stamp_shaped(name)) {
        return std::nullopt;
    }
    const year_month_day date{year(digits_at(name, 0, 4)),
                              month(static_cast<unsigned>(digits_at(name, 4, 2))),
                              day(static_cast<unsigned>(digits_at(name, 6, 2)))};
    const int hour = digits_at(name, 9, 2);
    const int minute = digits_at(name, 11, 2);
    const int second = digits_at(name, 13, 2);
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

bool is_backup_name(const std::string& name) {
    // The size test comes first so that the character after the stamp exists before it is read.
    return name.size() > stamp_length && name[stamp_length] == '-' && is_stamp_shaped(name);
}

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
        const auto text = read_file_at_most(record, backup_order_max_bytes);
        if (!text) {
            std::sort(unrecorded.begin(), unrecorded.end());
            write_order(folder, unrecorded);
            console_line(
                "the backups' order record was larger than any real one: rebuilt from the "
                "backups' names");
            return unrecorded;
        }
        std::istringstream lines(*text);
        for (std::string name; std::getline(lines, name);) {
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            const auto found = std::find(unrecorded.begin(), unrecorded.end(), name);
            // Taking a matched name out of `unrecorded` means a line repeated in the record counts
            // once, at its first place.
            if (found != unrecorded.end()) {
                recorded.push_back(name);
                unrecorded.erase(found);
            }
        }
    }
    std::sort(unrecorded.begin(), unrecorded.end());
    // With folders A, B and C and a record of C then B, `unrecorded` is left with A and the result
    // is A, C, B.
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

}  // namespace mg
