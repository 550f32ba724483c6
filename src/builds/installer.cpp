#include "builds/installer.hpp"

#include <mutex>

#include "builds/archive_address.hpp"
#include "builds/archive_check.hpp"
#include "builds/archive_download.hpp"
#include "builds/archive_unpack.hpp"
#include "builds/build_staging.hpp"
#include "builds/release_digest.hpp"
#include "core/console.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/file_attributes.hpp"

namespace mg {
namespace {

// "temp.zip" and the builds folder are shared by every install: one at a time takes them.
std::mutex& unpack_turn() {
    static std::mutex mutex;
    return mutex;
}

void hand_over(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw StopRequested{};
    }
}

// Each install downloads into its own file beside "temp.zip", so two at once never write into
// the same file, then checks it against the release's digest. A download that does not complete,
// fails the check or is stopped never replaces "temp.zip": its file goes.
bool download_checked_copy(const LauncherSettings& settings, const std::string& tag,
                           const fs::path& own_copy, DownloadView& view,
                           const std::stop_token& stop, const SlowDownloadLimit& slow_limit,
                           const DownloadRetries& retries) {
    const auto show = [&](const DownloadProgress& progress) {
        hand_over(stop);
        view.show_progress(progress.bar, progress.title);
    };
    try {
        if (!download_archive(archive_address(settings.archive_base_url, tag), settings.ca_bundle,
                              own_copy, show, stop, slow_limit, retries)) {
            return false;
        }
        console_line("fichier télécharger");
        const ReleaseDigest digest =
            find_release_digest(settings.release_api_url, tag, settings.ca_bundle, stop);
        check_archive(own_copy, digest);
        if (!digest.sha256) {
            // Old releases list no digest; the player is told, not only the console.
            hand_over(stop);
            view.show_unchecked(digest.missing_because);
        }
        return true;
    } catch (...) {
        std::error_code ignored;
        fs::remove(own_copy, ignored);
        throw;
    }
}

}  // namespace

void run_install(const LauncherPaths& paths, const LauncherSettings& settings,
                 const std::string& name, const std::string& tag, DownloadView& view,
                 const std::function<void()>& refresh, const std::stop_token& stop,
                 const SlowDownloadLimit& slow_limit, const DownloadRetries& retries) {
    require_plain_folder_name(name, "build");
    require_plain_folder_name(tag, "tag");
    hand_over(stop);
    view.open();

    const fs::path temp_zip = paths.launcher_folder / "temp.zip";
    const fs::path own_copy = temporary_sibling(temp_zip);
    if (!download_checked_copy(settings, tag, own_copy, view, stop, slow_limit, retries)) {
        hand_over(stop);
        view.close();
        return;
    }

    {
        std::lock_guard turn(unpack_turn());
        std::error_code error;
        fs::rename(own_copy, temp_zip, error);
        if (error) {
            std::error_code ignored;
            fs::remove(own_copy, ignored);
            raise_file_error(error, "cannot write", temp_zip);
        }
        // Whatever the archive holds lands in the staging folder; only the tag's folder leaves
        // it, as the new build, and the rest goes with the staging folder.
        const BuildStaging staging(paths.builds_folder);
        unpack_archive(temp_zip, staging.folder());
        console_line("Fini");
        hand_over(stop);
        view.close();
        staging.move_out(tag, name);
    }
    hand_over(stop);
    refresh();
}

void install_build(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& name, const std::string& tag, DownloadView& view,
                   const std::function<void()>& refresh, const SlowDownloadLimit& slow_limit,
                   const DownloadRetries& retries) {
    run_install(paths, settings, name, tag, view, refresh, std::stop_token{}, slow_limit, retries);
}

}  // namespace mg
