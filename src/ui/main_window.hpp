#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <string>

#include "slots/save_summary.hpp"

namespace mg {

// The main window `win_menu` and the widgets its refresh cycle and commands touch. Lives on the
// UI thread only; every pointer turns null when its widget is destroyed.
struct MainWindow {
    QPointer<QWidget> win_menu;
    QPointer<QComboBox> combobox_winmenu_versionslist;
    QPointer<QComboBox> combobox_winmenu_saveslist;
    QPointer<QPushButton> button_winmenu_start;
    QPointer<QLabel> label_winmenu_save_save;  // location
    QPointer<QLabel> label_winmenu_route;
    QPointer<QLabel> label_winmenu_save_name;
    QPointer<QLabel> label_winmenu_save_lv;
    QPointer<QLabel> label_version;
    // The one timer of the refresh cycle; active while the next tick is armed.
    QPointer<QTimer> next_tick;
    // What the summary labels show; kept between ticks since a step may leave a colour alone.
    SaveSummary summary;
    // As the last tick found it: the Run button kills the game while it runs.
    bool game_running = false;
    // The one-line description of the failure the last tick ended with; empty when it went
    // through. The cycle does not show a failure again while it lasts.
    std::string last_tick_failure;
};

MainWindow& main_window();

// Builds the main window (destroying the splash first) and starts its refresh cycle.
void start_win_menu();

// One refresh tick. Called by the cycle's timer (through periodic_tick) and directly as an
// immediate refresh; a direct call arms the next tick only when none is armed, so there is never
// a second cycle. A failing step throws and skips the steps after it.
void main_update();

// The tick the cycle's timer runs. A failing tick does not stop the cycle: its failure goes to
// the error report unless the tick before failed the same way (it was shown then), and once the
// report is answered the next tick is armed, which tries again.
void periodic_tick();

// The texts the two boxes show, chosen or typed.
std::string versions_box_text();
std::string saves_box_text();

// Paints the four summary labels from `summary`.
void paint_summary(const MainWindow& window);

}  // namespace mg
