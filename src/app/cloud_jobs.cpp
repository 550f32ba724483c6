/*
 * Pushes a played slot to the chosen remote and looks there for newer versions, reporting on the
 * console. Both actions pass through with_share, which finds the remote, builds the share and
 * turns a failure into a console line. The two make functions wrap the actions in jobs.
 */
#include "app/cloud_jobs.hpp"

#include <exception>
#include <functional>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/rclone.hpp"
#include "platform/user_environment.hpp"
#include "slots/cloud_manifest.hpp"
#include "slots/cloud_share.hpp"

namespace mg {

namespace {

// Runs `action` with the share when sharing is on; any failure becomes one console line.
void with_share(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& what, const std::function<void(const CloudShare&)>& action) {
    try {
        // Read inside the try, so a refused remote setting also ends as a console line.
        const auto remote = chosen_cloud_remote(settings.cloud_remote, paths.launcher_folder);
        if (!remote) {
            return;
        }
        const Rclone rclone(settings.rclone, *remote);
        // Lives only for this call, so an action must not keep a reference to the share.
        const CloudShare share{paths, rclone, this_machine_name()};
        action(share);
    } catch (const std::exception& error) {
        console_line("cloud: " + what + " failed: " + error.what());
    }
}

}  // namespace

bool cloud_sharing_on(const LauncherPaths& paths, const LauncherSettings& settings) {
    try {
        return chosen_cloud_remote(settings.cloud_remote, paths.launcher_folder).has_value();
    } catch (const LauncherError&) {
        // A refused remote counts as on, so that a job is still made; with_share then meets the
        // same refusal and prints why.
        return true;
    }
}

std::string this_machine_name() {
    const auto name = machine_name();
    return is_cloud_machine_name(name) ? name : "unknown machine";
}

void push_played_slot(const LauncherPaths& paths, const LauncherSettings& settings,
                      const std::string& slot) {
    // For slot "a", a failure reads "cloud: push of a failed: " and the reason.
    with_share(paths, settings, "push of " + slot, [&](const CloudShare& share) {
        const auto report = push_slot(share, slot);
        console_line(report.unchanged ? "cloud: " + slot + " is already shared as it is"
                                      : "cloud: pushed " + slot);
    });
}

void look_for_shared_versions(const LauncherPaths& paths, const LauncherSettings& settings) {
    with_share(paths, settings, "look for shared saves", [&](const CloudShare& share) {
        // The whole look ends before anything is printed, so one that throws leaves just the
        // failure line and names no slot.
        const auto look = look_for_newer_versions(share);
        for (const auto& slot : look.updated) {
            console_line("cloud: " + slot + " brought up to date");
        }
        for (const auto& slot : look.added) {
            console_line("cloud: new save " + slot + " from another machine");
        }
    });
}

Job make_cloud_push_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        const std::string& slot, Job::EndHandler<Done> on_end) {
    // Captures by value, since the job may run after the caller's objects are gone.
    return Job(
        "cloud push", [paths, settings, slot](JobControl&) { push_played_slot(paths, settings, slot); },
        nullptr, std::move(on_end));
}

Job make_cloud_look_job(const LauncherPaths& paths, const LauncherSettings& settings,
                        Job::EndHandler<Done> on_end) {
    return Job(
        "cloud look", [paths, settings](JobControl&) { look_for_shared_versions(paths, settings); },
        nullptr, std::move(on_end));
}

}  // namespace mg
