#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/launcher_paths.hpp"

namespace mg {

// "Mossgrove_Launcher.ini": names the slot a folder belongs to ("[Info]" / "name = <slot>").
inline constexpr const char* marker_file_name = "Mossgrove_Launcher.ini";

// The "name" of the marker's "Info" section in `folder`. Throws LauncherError when the file
// cannot be read, is malformed, or lacks the section or key.
std::string read_marker_name(const std::filesystem::path& folder);

// The slot the live save folder is attached to: nullopt when it holds no marker.
// Throws like read_marker_name when a marker is there but unreadable.
std::optional<std::string> live_marker_name(const LauncherPaths& paths);

// Whether a marker written for `name` reads back as exactly `name`. A name that does not would
// send the slot's syncs to another slot, or give a marker that never parses.
bool marker_reads_back(const std::string& name);

// The check every new slot name passes before the disk is touched: a plain folder name whose
// marker reads back as itself. Throws LauncherError (ErrorKind::value) otherwise.
void require_slot_name(const std::string& name);

// A new slot's marker, in UTF-8 without a byte-order mark.
void write_new_marker(const std::filesystem::path& folder, const std::string& name);

// Rewrites an existing marker with "name" set to `name` (every section and key kept, comments
// dropped), in UTF-8 without a byte-order mark.
void rewrite_marker_name(const std::filesystem::path& folder, const std::string& name);

}  // namespace mg
