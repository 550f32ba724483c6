// Pulling a version: its manifest, its objects checked against their digests, and the slot
// placed by one rename.
#include <map>
#include <set>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/cloud_transfer_progress.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"

namespace mg {

namespace {

fs::path manifest_cache_root(const CloudShare& share) {
    return share.paths.launcher_folder / "cloud-manifests" /
           cloud_remote_key(share.rclone.remote());
}

std::string manifest_size_limit() {
    return std::to_string(cloud_manifest_max_bytes) + "B";
}

// Checks every object the version needs against its size and digest, before any is placed.
void check_objects(const fs::path& download, const std::vector<CloudFile>& files) {
    // Files with equal content share one digest and so one object; a digest already in the set is
    // skipped, and content stored under two paths is hashed once.
    std::set<std::string> checked;
    for (const auto& file : files) {
        if (!checked.insert(file.digest).second) {
            continue;
        }
        const auto object = download / path_from_utf8(cloud_object_path(file.digest));
        if (!is_file(object)) {
            throw LauncherError(ErrorKind::file_not_found,
                                "the remote lacks the content of '" + file.path + "'");
        }
        std::error_code error;
        const auto size = fs::file_size(object, error);
        // The size goes first because it is cheap: a cut-off object is refused without being read.
        // A size that cannot be read counts as damage too.
        if (error || size != file.size || sha256_file_hex(object) != file.digest) {
            throw LauncherError(ErrorKind::copy, "the remote's content of '" + file.path +
                                                     "' is damaged: it does not match its digest");
        }
    }
}

// The version's files under `slot_folder`, with their times and read-only flags.
void place_files(const fs::path& download, const std::vector<CloudFile>& files,
                 const fs::path& slot_folder) {
    create_new_folder(slot_folder);
    for (const auto& file : files) {
        const auto target = slot_folder / path_from_utf8(file.path);
        create_folders(target.parent_path());
        std::error_code error;
        const auto object = download / path_from_utf8(cloud_object_path(file.digest));
        fs::copy_file(object, target, error);
        if (!error) {
            fs::last_write_time(target, file_time_from_unix(file.modified), error);
        }
        if (!error && file.read_only) {
            fs::permissions(
                target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove, error);
        }
        if (error) {
            raise_file_error(error, "cannot place", target);
        }
    }
}

// The versions of slot `slot` whose manifests lie in its cache folder `cache`.
std::vector<CloudManifest> cached_versions(const fs::path& cache, const std::string& slot) {
    std::vector<CloudManifest> versions;
    if (!is_folder(cache)) {
        return versions;
    }
    for (const auto& entry : list_entries(cache)) {
        const auto name = utf8_from_path(entry.filename());
        if (!is_file(entry) || name.size() < 5 || name.substr(name.size() - 5) != ".json") {
            continue;
        }
        try {
            const auto text = read_file_at_most(entry, cloud_manifest_max_bytes);
            if (!text) {
                throw LauncherError(ErrorKind::value, "too large");
            }
            auto manifest = read_manifest(*text);
            if (manifest.version + ".json" != name || manifest.slot != slot) {
                throw LauncherError(ErrorKind::value, "its name is not its version");
            }
            versions.push_back(std::move(manifest));
        } catch (const LauncherError& error) {
            console_line("cloud: left out version " + quoted_name(name) + " of " + slot + ": " +
                         error.what());
        }
    }
    return versions;
}

}  // namespace

std::map<std::string, std::vector<CloudManifest>> remote_versions_of_every_slot(
    const CloudShare& share) {
    // The remote is the source: a sync changes only its destination, the launcher's own cache,
    // which it makes the same as the remote's manifests.
    const auto root = manifest_cache_root(share);
    const auto synced = share.rclone.run_listing(
        {"sync", "--max-size", manifest_size_limit(), "--max-depth", "2", "--include", "/*/*.json",
         "--", remote_path(share.rclone.remote(), "slots"), utf8_from_path(root)});
    std::map<std::string, std::vector<CloudManifest>> versions;
    if (!synced || !is_folder(root)) {
        return versions;
    }
    for (const auto& entry : list_entries(root)) {
        const auto slot = utf8_from_path(entry.filename());
        if (!is_plain_folder_name(slot) || !is_folder(entry)) {
            continue;
        }
        auto found = cached_versions(entry, slot);
        if (!found.empty()) {
            versions.emplace(slot, std::move(found));
        }
    }
    return versions;
}

std::vector<CloudManifest> remote_versions(const CloudShare& share, const std::string& slot) {
    require_plain_folder_name(slot, "save");
    auto every = remote_versions_of_every_slot(share);
    const auto found = every.find(slot);
    return found == every.end() ? std::vector<CloudManifest>{} : std::move(found->second);
}

void pull_version(const CloudShare& share, const CloudManifest& version, const std::string& name,
                  bool replace, const TransferProgressHandler& on_transfer) {
    const auto slot =
        replace ? join_name(share.paths.slots_folder, name) : require_new_slot(share.paths, name);
    require_slot_name(name);
    if (replace && !is_folder(slot)) {
        throw LauncherError(ErrorKind::file_not_found,
                            "no such save: '" + utf8_from_path(slot) + "'");
    }
    clear_cloud_staging(share.paths);
    const auto staging = cloud_staging_folder(share.paths) / "pull";
    create_folders(staging);
    struct Cleanup {
        const LauncherPaths& paths;
        ~Cleanup() { clear_cloud_staging_quietly(paths); }
    } cleanup{share.paths};

    std::string wanted;
    std::set<std::string> listed;
    std::uint64_t total = 0;
    for (const auto& file : version.files) {
        if (listed.insert(file.digest).second) {
            wanted += cloud_object_path(file.digest).substr(8) + "\n";  // past "objects/"
            total += file.size;
        }
    }
    // The objects land under download/objects/, where cloud_object_path finds them.
    const auto download = staging / "download";
    create_folders(download);
    if (!wanted.empty()) {
        const auto list = staging / "wanted.txt";
        write_file_atomically(list, wanted);
        share.rclone.run(
            {"copy", "--files-from", utf8_from_path(list), "--",
             remote_path(share.rclone.remote(), "objects"), utf8_from_path(download / "objects")},
            transfer_steps(on_transfer, 0, total));
    }
    if (on_transfer) {
        on_transfer(total, total);
    }
    check_objects(download, version.files);
    const auto fresh = staging / "slot";
    place_files(download, version.files, fresh);
    write_new_marker(fresh, name);

    if (replace) {
        const auto old = replaced_slot_folder(share.paths, name);
        create_folders(old.parent_path());
        rename_path(slot, old);
        try {
            rename_path(fresh, slot);
        } catch (...) {
            rename_path(old, slot);
            throw;
        }
    } else {
        // Refuses a slot made meanwhile under the same name.
        rename_path(fresh, slot);
    }
    CloudManifest record = version;
    record.files = slot_files(slot, &version.files);
    write_cloud_record(share.paths, share.rclone.remote(), name, record);
}

}  // namespace mg
