/*
 * Builds the pop-up from the screen size kept in the app: a black frame inside the window, then
 * the label. Closing it, directly or through the delayed close, also destroys it, so holders need
 * a pointer that notices.
 */
#include "ui/saving_popup.hpp"

#include <QLabel>
#include <QTimer>

#include "core/rounding.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

constexpr int popup_width = 600;
constexpr int popup_height = 150;
constexpr int popup_close_delay_ms = 2500;

}  // namespace

SavingPopup::SavingPopup(LauncherApp& app)
    : QWidget(app.ui_root, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      app_(app) {
    setObjectName("win_save");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("save");
    // On a 1920 x 1080 screen the top left corner lands at 1320, 864.
    setGeometry(app.screen_width - popup_width, round_half_even(app.screen_height * 0.8),
                popup_width, popup_height);

    // The window's own background shows as a rim around the black frame.
    QWidget* frame = make_frame(this, "frame_save", Qt::black);
    place(frame, {.relwidth = 1.0, .relheight = 1.0, .extra_width = -25, .extra_height = -25});

    auto* label = new QLabel("* Saving...", this);
    label->setObjectName("label_save");
    label->setFont(QFont("System", 20));
    paint(label, Qt::black, Qt::white);
    place(label, {.relx = 0,
                  .rely = 0,
                  .offset_x = 15,
                  .offset_y = 35,
                  .anchor = Qt::AlignLeft | Qt::AlignVCenter});
}

void SavingPopup::close_later() {
    // With the pop-up as its context the timer is dropped if the pop-up is destroyed first, so
    // close() never runs on a dead object.
    QTimer::singleShot(popup_close_delay_ms, this, guarded(app_, [this] { close(); }));
}

}  // namespace mg
