// Pushing a slot: the objects the remote lacks, then the manifest that makes the version.
#include <chrono>
#include <cstdio>
#include <map>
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
#include "slots/cloud_transfer_progress.hpp"

namespace mg {

namespace {

// "<UTC time>-<16 random hex digits>": sorts by time when read, and two machines pushing in the
// same second never pick the same name.
std::string new_version_id(std::int64_t now) {
    using namespace std::chrono;
    // The time is split into a calendar day and the seconds since its midnight: for 86461 the day
    // is 1970-01-02 and 61 seconds remain, which gives "19700102T000101Z". Fixed widths with
    // leading zeros make text order follow time order.
    const sys_seconds time{seconds(now)};
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    std::random_device random;
    // Two draws fill the upper and lower 32 bits. Padded to 16 digits, the tag makes the id 16 + 1
    // + 16 = 33 characters long, within the limits of is_cloud_version_id.
    const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
    return std::string(stamp) + "-" + hex;
}

// The remote's objects by name, with their sizes: one listing for the whole push.
std::map<std::string, std::uint64_t> remote_objects(const CloudShare& share) {
    const auto listing = share.rclone.run_listing(
        {"lsjson", "-R", "--files-only", "--", remote_path(share.rclone.remote(), "objects")});
    std::map<std::string, std::uint64_t> objects;
    // No listing is taken as a remote that holds no objects yet, so the push stages all of the
    // slot's content.
    if (!listing) {
        return objects;
    }
    const auto entries = parse_outside_json(*listing);
    if (!entries.is_array()) {
        throw LauncherError(ErrorKind::json_decode, "rclone lsjson gave no list");
    }
    for (const auto& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        const auto name = entry.find("Name");
        const auto size = entry.find("Size");
        // "Name" is the last part of the object's path, which is the digest itself, so push_slot
        // can look digests up directly. An entry without an unsigned size is left out, and its
        // object then counts as absent.
        if (name != entry.end() && name->is_string() && size != entry.end() &&
            size->is_number_unsigned()) {
            objects[name->get<std::string>()] = size->get<std::uint64_t>();
        }
    }
    return objects;
}

bool same_files(const std::vector<CloudFile>& a, const std::vector<CloudFile>& b) {
    // Both lists must be sorted by path, as slot_files and read_manifest return them. Lists of
    // different length are unequal. A file with the same content but a new time counts as a
    // change: it makes a new version that needs no new object.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CloudFile& x, const CloudFile& y) {
                          return x.path == y.path && x.size == y.size &&
                                 x.modified == y.modified && x.read_only == y.read_only &&
                                 x.digest == y.digest;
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
    // The record's files let unchanged ones keep their digest without being read again. Without a
    // record everything is hashed, and the comparison below is skipped.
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

    const auto present = remote_objects(share);
    std::set<std::string> staged;
    struct Repair {
        fs::path staged;
        std::string object;
        std::uint64_t size = 0;
    };
    std::vector<Repair> repairs;
    std::uint64_t new_object_bytes = 0;  // what the one copy of the staged folder sends
    // Say A is new with 100 bytes, B has A's content, and C has 50 bytes of which the remote holds
    // 20. A is staged, B is skipped as already staged, and C becomes a repair: 2 objects and 150
    // bytes to send, 100 of them in the main copy.
    for (const auto& file : files) {
        const auto found = present.find(file.digest);
        if ((found != present.end() && found->second == file.size) ||
            staged.count(file.digest) != 0) {
            continue;
        }
        const auto object = cloud_object_path(file.digest);
        const auto source = folder / path_from_utf8(file.path);
        if (found == present.end()) {
            stage_object(source, staging / path_from_utf8(object), file.digest);
            new_object_bytes += file.size;
        } else {
            // A push cut off mid-object left it short; no manifest can name it, since the
            // manifest is written only after its objects.
            const auto repair = staging / "repairs" / path_from_utf8(file.digest);
            // Repairs stay out of the staged "objects" folder, since that is copied with
            // --immutable, which refuses to change a file already on the remote.
            stage_object(source, repair, file.digest);
            repairs.push_back({repair, object, file.size});
        }
        staged.insert(file.digest);
        report.objects_sent += 1;
        report.bytes_sent += file.size;
    }
    const std::uint64_t total = report.bytes_sent;
    // The folder exists only if the loop staged an object the remote lacks; with nothing but
    // repairs, or nothing at all, this copy is left out.
    if (is_folder(staging / "objects")) {
        share.rclone.run({"copy", "--immutable", "--", utf8_from_path(staging / "objects"),
                          remote_path(share.rclone.remote(), "objects")},
                         transfer_steps(on_transfer, 0, total));
    }
    // Repairs are sent one by one after the main copy, so their progress starts at its bytes: with
    // 100 bytes copied and a repair of 50, the repair reports from 100 of 150.
    std::uint64_t done = new_object_bytes;
    for (const auto& repair : repairs) {
        share.rclone.run({"copyto", "--", utf8_from_path(repair.staged),
                          remote_path(share.rclone.remote(), repair.object)},
                         transfer_steps(on_transfer, done, total));
        done += repair.size;
    }
    if (on_transfer) {
        on_transfer(total, total);
    }

    CloudManifest manifest;
    manifest.slot = slot;
    manifest.machine = share.machine;
    // One clock reading serves both this field and the version id, so the two agree to the second.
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
    share.rclone.run({"copyto", "--", utf8_from_path(manifest_file),
                      remote_path(share.rclone.remote(),
                                  cloud_manifest_path(slot, manifest.version))});
    // The manifest's size is added after `total` was fixed: the report counts it, the progress
    // does not.
    report.bytes_sent += text.size();
    report.version = manifest.version;
    // The record must follow the upload. Written earlier, it would match the slot after a failed
    // upload, and the next push would report "unchanged" for a version the remote does not have.
    write_cloud_record(share.paths, share.rclone.remote(), slot, manifest);
    return report;
}

}  // namespace mg
