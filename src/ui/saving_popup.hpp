#pragma once

#include <QWidget>

namespace mg {

// The "* Saving..." pop-up shown while the watch step syncs: frameless, above every window,
// near the bottom right of the screen. Owned by the UI root.
QWidget* open_saving_popup();

// Closes the pop-up 2500 ms from now.
void close_saving_popup_later(QWidget* popup);

}  // namespace mg
