/*
 * Carries out what the Cloud dialog asks for: reading an overview of slots and their remote
 * versions, storing the chosen remote, pushing a slot and pulling a version as a new slot. The
 * plain functions do the work on the calling thread; the make_..._job functions wrap them with
 * copies of their arguments. Each operation resolves the remote first and builds its own Rclone
 * and CloudShare from it. The overview joins three sources: the local slots, the records of
 * earlier transfers and the versions on the remote.
 */
#include "app/cloud_commands.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "app/cloud_game_settings.hpp"
#include "app/cloud_jobs.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/rclone.hpp"
#include "core/text_paths.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/live_kept_in_slot.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"

namespace mg {

namespace {

// Push and pull get their remote through here, so an absent choice ends them with a value error
// before anything is transferred.
std::string required_remote(const LauncherPaths& paths, const LauncherSettings& settings) {
    auto remote = chosen_cloud_remote(settings.cloud_remote, paths.launcher_folder);
    if (!remote) {
        throw LauncherError(ErrorKind::value,
                            "no cloud remote is chosen: choose one in the Cloud dialog");
    }
    return *remote;
}

// The slot whose live save folder holds saves it does not have yet: it changed here too.
std::optional<std::string> slot_behind_live_save(const LauncherPaths& paths) {
    std::optional<std::string> attached;
    try {
        attached = live_marker_name(paths);
    } catch (const LauncherError&) {
        // A marker that cannot be read counts as no attached slot, so the overview can still be
        // built; the slots are then judged by their files alone.
        return std::nullopt;
    }
    // The attached slot is up to date only when slot_keeping_live_save names that very slot. Any
    // other answer leaves it reported as behind.
    if (attached && slot_keeping_live_save(paths) == attached) {
        return std::nullopt;
    }
    return attached;
}

// Reports a transfer's progress to the job.
TransferProgressHandler reported_to(JobControl& control) {
    // The handler keeps a reference to `control`, so it must not outlive the job's run. A total of
    // 0 reports 1.0 instead of dividing by zero; 524288 of 1048576 bytes reports 0.5 with "512 KB
    // of 1.0 MB".
    return [&control](std::uint64_t done, std::uint64_t total) {
        control.report(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total),
                       shown_size(done) + " of " + shown_size(total));
    };
}

// Splits at newlines, drops a carriage return before each and skips empty lines: "a:\r\n\r\nb:"
// gives "a:" and "b:". A last line without a newline is kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

// How many of `versions` the version `id` was made from, one after another (a loop ends it).
std::size_t depth(const std::map<std::string, const CloudManifest*>& versions,
                  const std::string& id) {
    // Follows based_on and counts the steps: with c made from b and b from a, c has depth 2 and a
    // has 0. A parent missing from the map still counts as one step, then ends the walk. `seen`
    // stops a loop: if a and b name each other, both have depth 1.
    std::set<std::string> seen{id};
    std::size_t count = 0;
    for (auto at = versions.find(id);
         at != versions.end() && at->second->based_on && seen.insert(*at->second->based_on).second;
         at = versions.find(*at->second->based_on)) {
        ++count;
    }
    return count;
}

// Newest first by the time each version was made; within one second, a version made from
// another comes before it, so the order never depends on the versions' random tags alone.
void sort_newest_first(std::vector<CloudManifest>& versions) {
    std::map<std::string, const CloudManifest*> by_id;
    for (const auto& version : versions) {
        by_id[version.version] = &version;
    }
    // The depths must be complete before the sort: by_id points into `versions`, and sorting moves
    // the manifests about under those pointers. The comparison therefore looks depths up by
    // version id.
    std::map<std::string, std::size_t> depths;
    for (const auto& version : versions) {
        depths[version.version] = depth(by_id, version.version);
    }
    std::sort(versions.begin(), versions.end(),
              [&depths](const CloudManifest& a, const CloudManifest& b) {
                  if (a.time != b.time) {
                      return a.time > b.time;
                  }
                  const auto da = depths.at(a.version);
                  const auto db = depths.at(b.version);
                  return da != db ? da > db : a.version > b.version;
              });
}

// The summary of `version` from its game settings text among `texts` (cloud_game_settings);
// an empty one when it has none there or it does not read.
SaveSummary version_summary(const CloudManifest& version, const RoomTable& rooms,
                            const std::map<std::string, std::string>& texts) {
    SaveSummary summary;
    const auto file =
        std::find_if(version.files.begin(), version.files.end(),
                     [](const CloudFile& f) { return f.path == cloud_game_settings_file; });
    // The texts are keyed by digest, so versions with the same settings file share one text. A
    // version without that file and one whose text was not fetched both end up at texts.end().
    const auto text = file == version.files.end() ? texts.end() : texts.find(file->digest);
    if (text == texts.end()) {
        return summary;
    }
    try {
        summarise_game_settings(text->second, rooms, summary);
    } catch (const LauncherError& error) {
        console_line("cloud: no summary of version " + version.version + " of " + version.slot +
                     ": " + error.what());
        // Discards whatever was filled in before the throw, so a half-read summary is not shown.
        // One bad version does not stop the overview.
        summary = SaveSummary{};
    }
    return summary;
}

}  // namespace

CloudOverview read_cloud_overview(const LauncherPaths& paths, const LauncherSettings& settings,
                                  const RoomTable& rooms) {
    CloudOverview overview;
    overview.remote = chosen_cloud_remote(settings.cloud_remote, paths.launcher_folder);
    // Without a chosen remote the overview holds just the names rclone has configured, to choose
    // from, and no slot views.
    if (!overview.remote) {
        const Rclone rclone(settings.rclone, "");
        overview.remotes = lines_of(rclone.run({"listremotes"}));
        return overview;
    }
    const Rclone rclone(settings.rclone, *overview.remote);
    const CloudShare share{paths, rclone, this_machine_name()};
    auto slots = list_slots(paths);
    std::sort(slots.begin(), slots.end());
    const auto behind_live = slot_behind_live_save(paths);
    auto remote_of_slot = remote_versions_of_every_slot(share);
    std::vector<CloudManifest> every_version;
    for (const auto& [slot, versions] : remote_of_slot) {
        // Copied before any view is built, because view_of moves the manifests out of
        // remote_of_slot. The settings texts are then asked for in one call for the versions of
        // every slot.
        every_version.insert(every_version.end(), versions.begin(), versions.end());
    }
    const auto game_settings = cloud_game_settings(paths, rclone, every_version);
    // Takes the slot's versions out of remote_of_slot, so each slot may be passed only once, and
    // what remains after the local slots is known only to the remote. A slot without remote
    // versions gets an empty list.
    const auto view_of = [&](const std::string& slot) {
        CloudSlotView view;
        view.slot = slot;
        const auto found = remote_of_slot.find(slot);
        if (found != remote_of_slot.end()) {
            view.versions = std::move(found->second);
            remote_of_slot.erase(found);
        }
        // Sorting has to come before the summaries are added: summaries[i] belongs to versions[i].
        sort_newest_first(view.versions);
        for (const auto& version : view.versions) {
            view.summaries.push_back(version_summary(version, rooms, game_settings));
        }
        return view;
    };
    for (const auto& slot : slots) {
        if (!is_plain_folder_name(slot)) {
            continue;
        }
        CloudSlotView view = view_of(slot);
        const auto record = read_cloud_record(paths, *overview.remote, slot);
        // Without a record there is nothing to compare with, so `changed` stays false. Saves still
        // waiting in the live folder count as a change even when the slot's own files match the
        // record, and spare the file comparison.
        const bool changed =
            record && (behind_live == slot ||
                       slot_differs_from(join_name(paths.slots_folder, slot), record->files));
        view.state = cloud_slot_state(record, changed, view.versions);
        overview.slot_views.push_back(std::move(view));
    }
    // What is left is another machine's slot this one never had: a new machine sees every slot
    // there is, to pull as a new slot.
    while (!remote_of_slot.empty()) {
        const std::string slot = remote_of_slot.begin()->first;  // view_of erases the entry
        CloudSlotView view = view_of(slot);
        view.state = CloudSlotState::only_on_remote;
        overview.slot_views.push_back(std::move(view));
    }
    // Puts the remote-only slots, appended last, among the local ones by name.
    std::sort(overview.slot_views.begin(), overview.slot_views.end(),
              [](const CloudSlotView& a, const CloudSlotView& b) { return a.slot < b.slot; });
    return overview;
}

void choose_cloud_remote(const LauncherPaths& paths, const std::string& remote) {
    // A name of only spaces and tabs is refused like an empty one, before the file is touched, so
    // the earlier choice stays.
    if (remote.empty() || remote.find_first_not_of(" \t") == std::string::npos) {
        throw LauncherError(ErrorKind::value, "choose a cloud remote first");
    }
    // The same checks as when it is read back: no option, no control character.
    const auto folder = paths.launcher_folder;
    const auto checked = chosen_cloud_remote(remote, folder);
    // Stores what chosen_cloud_remote returned rather than the raw argument.
    write_file_atomically(folder / cloud_remote_file_name, *checked + "\n");
}

std::string shown_size(std::uint64_t bytes) {
    constexpr std::uint64_t kilobyte = 1024;
    constexpr std::uint64_t megabyte = kilobyte * kilobyte;
    if (bytes < megabyte) {
        // Rounds up, so 1 byte shows as "1 KB" and only 0 bytes as "0 KB"; just under a megabyte
        // shows as "1024 KB".
        return std::to_string((bytes + kilobyte - 1) / kilobyte) + " KB";
    }
    // Rounds to the nearest tenth in whole numbers: 2000000 bytes give 19 tenths, shown as "1.9
    // MB".
    const std::uint64_t tenths = (bytes * 10 + megabyte / 2) / megabyte;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

PushReport push_slot_now(const LauncherPaths& paths, const LauncherSettings& settings,
                         const std::string& slot, const TransferProgressHandler& on_transfer) {
    const Rclone rclone(settings.rclone, required_remote(paths, settings));
    return push_slot(CloudShare{paths, rclone, this_machine_name()}, slot, on_transfer);
}

void pull_version_now(const LauncherPaths& paths, const LauncherSettings& settings,
                      const CloudManifest& version, const std::string& name,
                      const TransferProgressHandler& on_transfer) {
    const Rclone rclone(settings.rclone, required_remote(paths, settings));
    // Checked before the transfer, so a refused name costs no download.
    require_new_slot(paths, name);
    pull_version(CloudShare{paths, rclone, this_machine_name()}, version, name, false, on_transfer);
}

Job make_cloud_overview_job(const LauncherPaths& paths, const LauncherSettings& settings,
                            const RoomTable& rooms, Job::EndHandler<CloudOverview> on_end) {
    // The lambda captures copies, since the job may run after the caller's objects have changed or
    // gone. Reading reports no progress, hence the null handler.
    return Job(
        "cloud overview",
        [paths, settings, rooms](JobControl&) {
            return read_cloud_overview(paths, settings, rooms);
        },
        nullptr, std::move(on_end));
}

Job make_cloud_push_now_job(const LauncherPaths& paths, const LauncherSettings& settings,
                            const std::string& slot, JobProgressHandler on_progress,
                            Job::EndHandler<PushReport> on_end) {
    return Job(
        "cloud push",
        [paths, settings, slot](JobControl& control) {
            return push_slot_now(paths, settings, slot, reported_to(control));
        },
        std::move(on_progress), std::move(on_end));
}

Job make_cloud_pull_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        const CloudManifest& version, const std::string& name,
                        JobProgressHandler on_progress, Job::EndHandler<Done> on_end) {
    return Job(
        "cloud pull",
        [paths, settings, version, name](JobControl& control) {
            pull_version_now(paths, settings, version, name, reported_to(control));
        },
        std::move(on_progress), std::move(on_end));
}

}  // namespace mg
