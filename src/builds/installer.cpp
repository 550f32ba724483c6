#include "builds/installer.hpp"

#include "core/error.hpp"

namespace mg {

void start_win_download(const LauncherPaths&, const LauncherSettings&, const std::string&,
                        const std::string&, DownloadView&, const std::function<void()>&) {
    throw LauncherError("NotImplementedError", "installing builds is not available yet");
}

void launch_install(const LauncherPaths&, const LauncherSettings&, const std::string&,
                    const std::string&, std::shared_ptr<DownloadView>, std::function<void()>) {
    throw LauncherError("NotImplementedError", "installing builds is not available yet");
}

void stop_installs() {}

}  // namespace mg
