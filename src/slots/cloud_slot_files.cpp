/*
 * Turns a slot folder into the sorted file list that manifests hold, and keeps the launcher's
 * record of the version last pushed or pulled. The folder is first walked for stamps (path, size,
 * time, read-only flag); a digest is then taken over from a known list where the stamp matches and
 * computed from the content where it does not. Comparing a slot with its record needs the stamps
 * alone. Records lie in one folder per remote, and both sides of a comparison must be sorted by
 * path.
 */
#include "slots/cloud_slot_files.hpp"

#include <algorithm>
#include <chrono>
#include <map>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"

namespace mg {

namespace {

using std::chrono::nanoseconds;

bool is_read_only(const fs::path& file) {
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error) {
        raise_file_error(error, "cannot read permissions", file);
    }
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Letter case aside, as Windows names files.
bool is_marker_name(const std::string& name) {
    const std::string marker = marker_file_name;
    // The lengths must match as well. Only ASCII letters are folded, so the result does not depend
    // on the locale.
    return std::equal(name.begin(), name.end(), marker.begin(), marker.end(), [](char a, char b) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// The stamps of every file under `folder`, path relative to `top`.
void gather(const fs::path& folder, const std::string& prefix, std::vector<CloudFile>& files) {
    // An empty prefix means the slot's top, the one place where the marker is left out. Temporary
    // names are skipped at any depth, folders included. Folders get no entry of their own, so an
    // empty one is not shared.
    for (const auto& entry : list_entries(folder)) {
        const auto name = utf8_from_path(entry.filename());
        if (prefix.empty() && is_marker_name(name)) {
            continue;
        }
        if (is_temporary_name(name)) {
            continue;
        }
        const auto relative = prefix.empty() ? name : prefix + "/" + name;
        if (is_folder(entry)) {
            gather(entry, relative, files);
            continue;
        }
        // The whole relative path is checked, so a bad folder name is caught at the first file
        // below it. Throwing stops the listing; leaving the file out would make a version that
        // silently lacks it.
        if (!is_cloud_file_path(relative)) {
            throw LauncherError(ErrorKind::value, "cannot share " + quoted_name(relative) +
                                                      ": its name cannot be placed on every system");
        }
        std::error_code error;
        const auto size = fs::file_size(entry, error);
        if (error) {
            raise_file_error(error, "cannot read size", entry);
        }
        const auto time = modification_time(entry);
        if (!time) {
            raise_file_error(std::make_error_code(std::errc::no_such_file_or_directory),
                             "cannot read times", entry);
        }
        CloudFile file;
        file.path = relative;
        file.size = size;
        file.modified = unix_nanoseconds(*time);
        file.read_only = is_read_only(entry);
        files.push_back(file);
    }
}

std::vector<CloudFile> stamps_of(const fs::path& slot) {
    std::vector<CloudFile> files;
    gather(slot, "", files);
    std::sort(files.begin(), files.end(),
              [](const CloudFile& a, const CloudFile& b) { return a.path < b.path; });
    return files;
}

// The digest is left out because files fresh from gather have none yet.
bool same_stamp(const CloudFile& a, const CloudFile& b) {
    return a.path == b.path && a.size == b.size && a.modified == b.modified &&
           a.read_only == b.read_only;
}

}  // namespace

std::int64_t unix_nanoseconds(fs::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<nanoseconds>(system.time_since_epoch()).count();
}

fs::file_time_type file_time_from_unix(std::int64_t value) {
    const std::chrono::sys_time<nanoseconds> system{nanoseconds(value)};
    // The cast drops what the file clock cannot hold: with ticks of 100 ns, 1234 ns becomes 1200
    // ns. A time written to a file may therefore read back different from its manifest.
    return std::chrono::time_point_cast<fs::file_time_type::duration>(
        std::chrono::file_clock::from_sys(system));
}

std::vector<CloudFile> slot_files(const fs::path& slot, const std::vector<CloudFile>* known) {
    auto files = stamps_of(slot);
    std::map<std::string, const CloudFile*> by_path;
    if (known != nullptr) {
        for (const auto& file : *known) {
            by_path[file.path] = &file;
        }
    }
    for (auto& file : files) {
        const auto found = by_path.find(file.path);
        // Equal stamps stand for equal content here, which spares reading large files again. A
        // new, renamed or touched file has no match and is hashed.
        if (found != by_path.end() && same_stamp(*found->second, file)) {
            file.digest = found->second->digest;
        } else {
            file.digest = sha256_file_hex(slot / path_from_utf8(file.path));
        }
    }
    return files;
}

bool slot_differs_from(const fs::path& slot, const std::vector<CloudFile>& recorded) {
    const auto files = stamps_of(slot);
    return !std::equal(files.begin(), files.end(), recorded.begin(), recorded.end(), same_stamp);
}

std::string cloud_remote_key(const std::string& remote) {
    // A hash gives a fixed-length folder name of hex digits, whatever characters the remote's own
    // name holds.
    return sha256_hex(remote).substr(0, 16);
}

fs::path cloud_records_folder(const LauncherPaths& paths, const std::string& remote) {
    return paths.launcher_folder / "cloud-records" / cloud_remote_key(remote);
}

std::optional<CloudManifest> read_cloud_record(const LauncherPaths& paths,
                                               const std::string& remote, const std::string& slot) {
    const auto file = join_name(cloud_records_folder(paths, remote), slot + ".json");
    if (!is_file(file)) {
        return std::nullopt;
    }
    try {
        const auto text = read_file_at_most(file, cloud_manifest_max_bytes);
        // A record that is too large or does not read is treated like a missing one: the next push
        // hashes all files and names no earlier version as its base.
        if (!text) {
            return std::nullopt;
        }
        return read_manifest(*text);
    } catch (const LauncherError&) {
        return std::nullopt;
    }
}

void write_cloud_record(const LauncherPaths& paths, const std::string& remote,
                        const std::string& slot, const CloudManifest& manifest) {
    create_folders(cloud_records_folder(paths, remote));
    // The file is named by `slot`, the local name, which can differ from manifest.slot when a
    // version was pulled under another name.
    write_file_atomically(join_name(cloud_records_folder(paths, remote), slot + ".json"),
                          manifest_json(manifest));
}

}  // namespace mg
