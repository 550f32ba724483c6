#pragma once

#include <QWidget>

namespace mg {

struct LauncherApp;

// The "* Saving..." pop-up shown while the watch step syncs: frameless, above every window,
// near the bottom right of the screen. Owned by the UI root, destroyed when closed.
class SavingPopup : public QWidget {
  public:
    explicit SavingPopup(LauncherApp& app);

    // Closes the pop-up 2500 ms from now.
    void close_later();

  private:
    LauncherApp& app_;
};

}  // namespace mg
