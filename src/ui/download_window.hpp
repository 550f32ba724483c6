#pragma once

#include <functional>
#include <memory>
#include <string>

#include "builds/installer.hpp"

namespace mg {

// The download window `win_download`, driven from the install worker: every call is handed
// over to the UI thread, and does nothing once the window is gone. Make it on the UI thread.
std::shared_ptr<DownloadView> make_download_window();

// Starts installing `tag` as the build `name` on a worker thread, with a download window and
// the launcher's paths and settings. `refresh` runs on the UI thread once the build is in
// place; a failure there reaches the error report. Call on the UI thread.
void install_in_background(const std::string& name, const std::string& tag,
                           std::function<void()> refresh);

}  // namespace mg
