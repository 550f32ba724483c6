#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// The download window as the installer drives it. Calls come from the worker thread; the
// window's implementation hands each one over to the UI thread.
class DownloadView {
  public:
    virtual ~DownloadView() = default;
    virtual void open() = 0;
    // `bar` 0..100; `title` "Chargement 41.0%".
    virtual void show_progress(int bar, const std::string& title) = 0;
    virtual void close() = 0;
};

// The whole install of `tag` under the build name `name`, on the calling thread: download to
// "temp.zip", unpack into `versions`, rename, then `refresh` (handed to the UI thread by the
// caller's function). A download that receives nothing for `stall_seconds` is given up.
// Installs running at the same time each download into a file of their own; unpacking and
// renaming take turns. Throws on failure; before the build is unpacked the window stays open.
void start_win_download(const LauncherPaths& paths, const LauncherSettings& settings,
                        const std::string& name, const std::string& tag, DownloadView& view,
                        const std::function<void()>& refresh, long stall_seconds = 60);

// The same, giving up at its next hand-over to the view (and ending the transfer at once) when
// `stop` is requested.
void run_install(const LauncherPaths& paths, const LauncherSettings& settings,
                 const std::string& name, const std::string& tag, DownloadView& view,
                 const std::function<void()>& refresh, const std::stop_token& stop,
                 long stall_seconds = 60);

// Runs start_win_download on a new worker thread. A failure there is written with its trace to
// the error output, never to the error report.
void launch_install(const LauncherPaths& paths, const LauncherSettings& settings,
                    const std::string& name, const std::string& tag,
                    std::shared_ptr<DownloadView> view, std::function<void()> refresh);

// At the end of the launcher: running installs stop at their next hand-over; waits for them.
void stop_installs();

// Waits for every running install to end on its own.
void wait_for_installs();

}  // namespace mg
