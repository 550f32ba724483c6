#pragma once

#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <memory>
#include <string>

#include "builds/installer.hpp"
#include "ui/quit.hpp"

namespace mg {

struct LauncherApp;

// The download window `win_download`: 500 x 100 in the middle of the screen, a black frame and
// a progress bar. Closing it by hand while its install runs ends the launcher; the installer
// ends it by destroying it, unless it says the archive was not checked: then it stays, as the
// install's last word, and closing it by hand closes only it.
class DownloadWindow : public QuitOnCloseWindow {
  public:
    explicit DownloadWindow(LauncherApp& app);

    // `bar` 0..100; `title` "Chargement 41.0%".
    void show_progress(int bar, const QString& title);
    // Says, in the title and a line in the frame, that the archive goes unchecked and why.
    void show_unchecked(const std::string& because);
    // The install has ended: the window goes, or stays when it says the archive was not checked.
    void end_install();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QProgressBar* progressbar_windownload_;
    QLabel* label_windownload_notice_;
    bool install_ended_ = false;
};

// The download window as the install worker drives it: every call is handed over to the UI
// thread, and does nothing once the window or the launcher's UI root is gone. Make it on the UI
// thread.
std::shared_ptr<DownloadView> make_download_window(LauncherApp& app);

// Starts installing `tag` as the build `name` on a worker thread, with a download window and
// the launcher's paths and settings. `refresh` runs on the UI thread once the build is in
// place, unless the launcher has ended by then; a failure there reaches the error report. Call
// on the UI thread.
void install_in_background(LauncherApp& app, const std::string& name, const std::string& tag,
                           std::function<void()> refresh);

}  // namespace mg
