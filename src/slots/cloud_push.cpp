// Pushing a slot: the objects the remote lacks, then the manifest that makes the version.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <set>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/outside_json.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_files.hpp"

namespace mg {

namespace {

// "<UTC time>-<16 random hex digits>": sorts by time when read, and two machines pushing in the
// same second never pick the same name.
std::string new_version_id(std::int64_t now) {
    using namespace std::chrono;
    const sys_seconds time{seconds(now)};
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    std::random_device random;
    const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
    return std::string(stamp) + "-" + hex;
}

// The contents this push may take as on the remote already: those of the version last pushed or
// pulled here, while the remote still holds that version. A version is written only after all its
// objects, and a pull checks every one, so only the slot's new contents need to be looked for:
// one look at a single manifest instead of a listing of every object the remote ever took, which
// grows with each version and costs one request a folder on a cloud drive. A remote that lost
// the version (emptied, or another remote under the same name) has every content looked for.
std::set<std::string> contents_known_on_remote(const CloudShare& share, const std::string& slot,
                                               const std::optional<CloudManifest>& record) {
    std::set<std::string> digests;
    if (!record) {
        return digests;
    }
    const auto listing = share.rclone.run_listing(
        {"lsjson", "--files-only", "--",
         remote_path(share.rclone.remote(), cloud_manifest_path(slot, record->version))});
    if (!listing) {
        return digests;
    }
    const auto entries = parse_outside_json(*listing);
    if (!entries.is_array() || entries.empty()) {
        return digests;
    }
    for (const auto& file : record->files) {
        digests.insert(file.digest);
    }
    return digests;
}

bool same_files(const std::vector<CloudFile>& a, const std::vector<CloudFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CloudFile& x, const CloudFile& y) {
                          return x.path == y.path && x.size == y.size && x.modified == y.modified &&
                                 x.read_only == y.read_only && x.digest == y.digest;
                      });
}

// Copies the slot's file into the staging folder and checks that the copy is what was hashed,
// so what is uploaded under a digest is always that digest's content.
void stage_object(const fs::path& source, const fs::path& staged, const std::string& digest) {
    create_folders(staged.parent_path());
    std::error_code error;
    fs::copy_file(source, staged, fs::copy_options::overwrite_existing, error);
    if (error) {
        raise_file_error(error, "cannot copy", source, staged);
    }
    // The copy is hashed, not the source, because the copy is what rclone reads later; a source
    // rewritten after slot_files took its digest is caught here.
    if (sha256_file_hex(staged) != digest) {
        throw LauncherError(ErrorKind::copy, "'" + utf8_from_path(source) +
                                                 "' changed while it was pushed: push again");
    }
}

}  // namespace

PushReport push_slot(const CloudShare& share, const std::string& slot,
                     const TransferProgressHandler& on_transfer) {
    require_plain_folder_name(slot, "save");
    const auto folder = join_name(share.paths.slots_folder, slot);
    if (!is_folder(folder)) {
        throw LauncherError(ErrorKind::file_not_found,
                            "no such save: '" + utf8_from_path(folder) + "'");
    }
    const auto record = read_cloud_record(share.paths, share.rclone.remote(), slot);
    const auto files = slot_files(folder, record ? &record->files : nullptr);
    PushReport report;
    if (record && same_files(files, record->files)) {
        report.unchanged = true;
        report.version = record->version;
        return report;
    }

    clear_cloud_staging(share.paths);
    const auto staging = cloud_staging_folder(share.paths) / "push";
    create_folders(staging);
    struct Cleanup {
        const LauncherPaths& paths;
        ~Cleanup() { clear_cloud_staging_quietly(paths); }
    } cleanup{share.paths};

    // Every content not known to be there is staged and handed to one copy, which looks for each
    // on the remote by name and sends only those it lacks or holds cut short (a push cut off
    // mid-object: no manifest can name it, since a manifest is written only after its objects).
    const auto known = contents_known_on_remote(share, slot, record);
    std::set<std::string> staged;
    std::uint64_t to_move = 0;
    for (const auto& file : files) {
        if (known.count(file.digest) != 0 || staged.count(file.digest) != 0) {
            continue;
        }
        stage_object(folder / path_from_utf8(file.path),
                     staging / path_from_utf8(cloud_object_path(file.digest)), file.digest);
        staged.insert(file.digest);
        to_move += file.size;
    }
    if (!staged.empty()) {
        // A few objects are looked up one by one; many, by listing the folders they go into.
        constexpr std::size_t looked_up_one_by_one = 32;
        std::vector<std::string> copy{"copy", "--size-only"};
        if (staged.size() <= looked_up_one_by_one) {
            copy.push_back("--no-traverse");
        }
        copy.insert(copy.end(), {"--", utf8_from_path(staging / "objects"),
                                 remote_path(share.rclone.remote(), "objects")});
        RcloneProgress moved;
        share.rclone.run(copy, [&](const RcloneProgress& progress) {
            moved = progress;
            if (on_transfer) {
                on_transfer(std::min(progress.bytes, to_move), to_move);
            }
        });
        report.objects_sent = moved.transfers;
        report.bytes_sent = moved.bytes;
    }
    if (on_transfer) {
        on_transfer(to_move, to_move);
    }

    CloudManifest manifest;
    manifest.slot = slot;
    manifest.machine = share.machine;
    manifest.time = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    manifest.version = new_version_id(manifest.time);
    if (record) {
        manifest.based_on = record->version;
    }
    manifest.files = files;
    const auto text = manifest_json(manifest);
    const auto manifest_file = staging / "manifest.json";
    write_file_atomically(manifest_file, text);
    share.rclone.run(
        {"copyto", "--", utf8_from_path(manifest_file),
         remote_path(share.rclone.remote(), cloud_manifest_path(slot, manifest.version))});
    report.bytes_sent += text.size();
    report.version = manifest.version;
    write_cloud_record(share.paths, share.rclone.remote(), slot, manifest);
    return report;
}

}  // namespace mg
