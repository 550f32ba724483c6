#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "builds/archive_download.hpp"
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
    // The archive is installed without a check against its release's digest; `because` says
    // why ("the release lists no digest for file.zip"). The window keeps saying so to the end.
    virtual void show_unchecked(const std::string& because) = 0;
    // The install has ended, or found no archive.
    virtual void close() = 0;
};

// The whole install of `tag` under the build name `name`, on the calling thread: download to
// "temp.zip" (resuming a cut-off download as `retries` says), check it against the SHA-256 the
// release API lists for it (a mismatch removes the download and throws before anything is
// unpacked; with none listed one console line and the view say the archive was not checked),
// unpack into a staging folder inside `versions`, rename the tag's folder found there to `name`,
// then `refresh` (handed to the UI thread by the caller's function). A download slower than
// `slow_limit` is given up. Installs running at the same time each download into a file of their
// own; unpacking and renaming take turns.
//
// Atomic for the builds folder: the new build appears whole under `name` or not at all; a
// build named `name` already there is refused, and no existing build is ever written to, not
// even one named like the tag or like other folders of the archive. Throws on failure; before
// the build is unpacked the window stays open.
void install_build(const LauncherPaths& paths, const LauncherSettings& settings,
                   const std::string& name, const std::string& tag, DownloadView& view,
                   const std::function<void()>& refresh, const SlowDownloadLimit& slow_limit = {},
                   const DownloadRetries& retries = {});

// The same, giving up at its next hand-over to the view (and ending the transfer at once) when
// `stop` is requested.
void run_install(const LauncherPaths& paths, const LauncherSettings& settings,
                 const std::string& name, const std::string& tag, DownloadView& view,
                 const std::function<void()>& refresh, const std::stop_token& stop,
                 const SlowDownloadLimit& slow_limit = {}, const DownloadRetries& retries = {});

}  // namespace mg
