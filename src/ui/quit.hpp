#pragma once

#include <QWidget>

namespace mg {

struct LauncherApp;

// Ends the launcher: prints "Fermeture en cours..", stops the launcher's jobs and installs
// (LauncherApp::stop_work), destroys the UI root with every window, and leaves the event loop.
void quit_app(LauncherApp& app);

// A window of the UI root whose close button ends the launcher. The close itself is refused:
// quit_app destroys the window with every other one.
class QuitOnCloseWindow : public QWidget {
  public:
    explicit QuitOnCloseWindow(LauncherApp& app);

  protected:
    void closeEvent(QCloseEvent* event) override;

    LauncherApp& app_;
};

}  // namespace mg
