#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

// A slot shared through a remote is kept there as content-addressed objects and one manifest
// per version of the slot:
//   objects/<first two hex digits>/<sha-256>   a file's bytes, stored once whatever its name
//   slots/<slot>/<version>.json                 which files one version of the slot holds
// The manifest is uploaded last: it is the version's commit point, so a push cut off leaves
// objects nobody names and no version.

// One file of a slot version.
struct CloudFile {
    std::string path;          // relative to the slot, '/' between parts, UTF-8
    std::uint64_t size = 0;    // bytes
    std::int64_t modified = 0;  // modification time, nanoseconds since 1970-01-01 UTC
    bool read_only = false;
    std::string digest;  // SHA-256 of the content, 64 lower-case hex digits
};

// One version of a slot as its manifest describes it.
struct CloudManifest {
    std::string slot;     // the slot's name on the machine that made it
    std::string version;  // this version's id, also its manifest's file name
    std::string machine;  // the machine that made it
    std::optional<std::string> based_on;  // the version it was made from; none for a first push
    std::int64_t time = 0;                // when it was made, seconds since 1970-01-01 UTC
    std::vector<CloudFile> files;         // sorted by path; the slot's marker is never among them
};

// What a manifest read from outside may hold at most: a slot of the game holds a handful of
// files, so these limits are generous and still keep a hostile manifest cheap to refuse.
inline constexpr std::size_t cloud_manifest_max_bytes = 4 * 1024 * 1024;
inline constexpr std::size_t cloud_manifest_max_files = 20000;
inline constexpr std::size_t cloud_path_max_bytes = 1024;
inline constexpr std::size_t cloud_machine_max_bytes = 64;

// 64 lower-case hex digits.
bool is_cloud_digest(std::string_view text);

// 1 to 64 ASCII letters, digits and '-', not starting with '-' (it names a file on the remote
// and must never read as an option).
bool is_cloud_version_id(std::string_view text);

// 1 to 64 bytes of UTF-8 without control characters.
bool is_cloud_machine_name(std::string_view text);

// A file path that stays inside the slot on every system: parts separated by '/', each a plain
// folder name (no "", ".", "..", '\', ':', control character or trailing blank or dot, so no
// absolute path, drive letter or stream name) that Windows can also make (none of <>|"?* and no
// device name such as "CON" or "com1.txt"), valid UTF-8, at most cloud_path_max_bytes, and
// not the marker file nor a temporary file's name at the top.
bool is_cloud_file_path(std::string_view path);

// The manifest as JSON text (what the remote and the launcher's record hold).
std::string manifest_json(const CloudManifest& manifest);

// Reads a manifest that came from outside: the remote, or the launcher's record of it. Refuses
// (LauncherError, ErrorKind::json_decode for text that is not JSON or is too deep,
// ErrorKind::value otherwise) text over cloud_manifest_max_bytes, a missing or mistyped field,
// an unknown format, a slot name that is not a plain folder name, a bad version id, machine or
// digest, a path outside the slot (is_cloud_file_path), two files at one path (letter case
// ignored, as Windows does) or a file at a path another file needs as a folder, and more than
// cloud_manifest_max_files files. The files come back sorted by path.
CloudManifest read_manifest(std::string_view text);

// Where an object and a manifest lie, relative to the remote's folder.
std::string cloud_object_path(const std::string& digest);
std::string cloud_manifest_path(const std::string& slot, const std::string& version);

}  // namespace mg
