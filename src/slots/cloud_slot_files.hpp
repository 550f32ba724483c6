#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/launcher_paths.hpp"
#include "slots/cloud_manifest.hpp"

namespace mg {

// A file's modification time as nanoseconds since 1970-01-01 UTC, the manifest's unit, and back.
std::int64_t unix_nanoseconds(std::filesystem::file_time_type time);
std::filesystem::file_time_type file_time_from_unix(std::int64_t nanoseconds);

// Every file of the slot folder `slot` (links followed, sub-folders walked), sorted by path,
// without its marker and without temporary files. Each file's digest is taken from `known` when
// it lists the file with the same size, modification time and read-only flag, and read from the
// bytes otherwise, so a push after one changed save reads only that save. Throws LauncherError
// when a file cannot be read, or when a path could not be placed on another machine
// (is_cloud_file_path).
std::vector<CloudFile> slot_files(const std::filesystem::path& slot,
                                  const std::vector<CloudFile>* known);

// Whether the slot's files differ from `recorded` by path, size, modification time or read-only
// flag. Reads no file's bytes.
bool slot_differs_from(const std::filesystem::path& slot, const std::vector<CloudFile>& recorded);

// What the launcher keeps about one remote lies in folders named by this key (16 hex digits of
// the remote's SHA-256), so a player who changes remotes starts afresh on the new one, and no
// folder name shows the remote's text.
std::string cloud_remote_key(const std::string& remote);

// The launcher keeps, per remote and slot, the version it last pushed or pulled, with the files
// the slot held then, in its own folder (never in the slot, whose files go into the game's save
// folder): "cloud-records/<remote key>/<slot>.json", a manifest. Nothing when the slot was never
// shared there (or its record cannot be read: it then counts as never shared).
std::filesystem::path cloud_records_folder(const LauncherPaths& paths, const std::string& remote);
std::optional<CloudManifest> read_cloud_record(const LauncherPaths& paths,
                                               const std::string& remote, const std::string& slot);
// Written through a temporary file: the old record or the new one, never half of either.
void write_cloud_record(const LauncherPaths& paths, const std::string& remote,
                        const std::string& slot, const CloudManifest& manifest);

}  // namespace mg
