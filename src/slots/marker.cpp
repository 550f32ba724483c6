/*
 * Reads and writes the small INI file that ties a folder to its slot. Reading and the check of new
 * names share one parser, and both writers share one encoder, so a name accepted by the check
 * meets the same code when it is stored and read later. Writes replace the file atomically.
 */
#include "slots/marker.hpp"

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/ini.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/text_encoding.hpp"

namespace mg {
namespace {

constexpr const char* marker_section = "Info";
constexpr const char* marker_key = "name";

IniDocument parse_marker(const std::string& bytes) {
    return IniDocument::parse(text_from_file(bytes));
}

IniDocument read_marker(const std::filesystem::path& folder) {
    return parse_marker(read_file(folder / marker_file_name));
}

// UTF-8 without a byte-order mark, new and renamed markers alike.
std::string encoded(const IniDocument& marker) {
    return marker.write(platform_line_end());
}

}  // namespace

// Runs the name through writing and parsing in memory, touching no file, and compares the result
// with the original.
bool marker_reads_back(const std::string& name) {
    IniDocument marker;
    marker.set(marker_section, marker_key, name);
    try {
        return parse_marker(encoded(marker)).value(marker_section, marker_key) == name;
    } catch (const LauncherError&) {
        return false;  // a marker that does not even parse
    }
}

void require_slot_name(const std::string& name) {
    // Comes first, so a name unfit for a folder is reported as such before the marker is tried.
    require_plain_folder_name(name, "save");
    if (!marker_reads_back(name)) {
        throw LauncherError(ErrorKind::value,
                            "save name does not read back from its marker: " + quoted_name(name));
    }
}

std::string read_marker_name(const std::filesystem::path& folder) {
    return read_marker(folder).required_value(marker_section, marker_key);
}

// A missing marker is an ordinary answer, while a broken one throws, so callers can tell an
// unattached folder from a damaged marker.
std::optional<std::string> live_marker_name(const LauncherPaths& paths) {
    if (!is_file(paths.live_save_folder / marker_file_name)) {
        return std::nullopt;
    }
    return read_marker_name(paths.live_save_folder);
}

// Starts from an empty document, so a marker already in the folder loses its other keys;
// rewrite_marker_name keeps them.
void write_new_marker(const std::filesystem::path& folder, const std::string& name) {
    IniDocument marker;
    marker.set(marker_section, marker_key, name);
    write_file_atomically(folder / marker_file_name, encoded(marker));
}

void rewrite_marker_name(const std::filesystem::path& folder, const std::string& name) {
    // The section is checked before set(), which would otherwise create it, as it does for a new
    // marker.
    IniDocument marker = read_marker(folder);
    // A file without the section is not a marker of ours: leave it as it is.
    if (!marker.has_section(marker_section)) {
        throw LauncherError(ErrorKind::no_section,
                            "No section: '" + std::string(marker_section) + "'");
    }
    marker.set(marker_section, marker_key, name);
    write_file_atomically(folder / marker_file_name, encoded(marker));
}

}  // namespace mg
