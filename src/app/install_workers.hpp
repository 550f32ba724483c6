#pragma once

#include <functional>
#include <memory>
#include <string>

#include "builds/installer.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"

namespace mg {

// Runs install_build on a new worker thread. A failure there is written with its trace to
// the error output, never to the error report.
void launch_install(const LauncherPaths& paths, const LauncherSettings& settings,
                    const std::string& name, const std::string& tag,
                    std::shared_ptr<DownloadView> view, std::function<void()> refresh);

// At the end of the launcher: running installs stop at their next hand-over; waits for them.
void stop_installs();

// Waits for every running install to end on its own.
void wait_for_installs();

}  // namespace mg
