#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "slots/save_summary.hpp"
#include "ui/quit.hpp"

namespace mg {

struct LauncherApp;

// The main window `win_menu`: the builds and slots panels, the Run button and the version
// label, kept up to date by its refresh cycle. Its close button ends the launcher. Lives on the
// UI thread only.
class MainWindow : public QuitOnCloseWindow {
  public:
    explicit MainWindow(LauncherApp& app);

    // Builds the widgets and starts the refresh cycle. A failure (the window icon, a live
    // marker that cannot be read) throws and leaves the widgets built so far.
    void build();

    // One refresh tick. Run by the cycle's timer (through periodic_tick) and directly as an
    // immediate refresh; a direct call arms the next tick only when none is armed, so there is
    // never a second cycle. A failing step throws and skips the steps after it.
    void refresh();

    // The texts the two boxes show, chosen or typed.
    std::string versions_box_text() const;
    std::string saves_box_text() const;

    // The one-line description of the failure the last tick ended with; empty when it went
    // through. The cycle does not show a failure again while it lasts.
    const std::string& last_tick_failure() const { return last_tick_failure_; }

    // The openers of the four name dialogs. Each returns at once.
    void open_new_version_dialog();
    void open_new_save_dialog();
    void open_rename_version_dialog();
    void open_rename_save_dialog();

  private:
    void build_widgets();
    void build_versions_panel();
    void build_saves_panel();
    void start_refresh_cycle();

    // The tick the cycle's timer runs. A failing tick does not stop the cycle: its failure goes
    // to the error report unless the tick before failed the same way (it was shown then), and
    // once the report is answered the next tick is armed, which tries again.
    void periodic_tick();
    void arm_next_tick();
    void show_run_state(bool running);
    void summary_panel_step();
    void watch_panel_step();
    void paint_summary();

    // The commands of the buttons. Each reads the boxes' texts when it runs.
    void run_command();  // run_mossgrove, or the kill while the game runs
    void delete_version_command();
    void delete_save_command();
    void save_command();
    // An immediate refresh of this window for a dialog, while the window stands.
    std::function<void()> refresh_for_dialog();

    QComboBox* combobox_winmenu_versionslist_ = nullptr;
    QComboBox* combobox_winmenu_saveslist_ = nullptr;
    QPushButton* button_winmenu_start_ = nullptr;
    QLabel* label_winmenu_save_save_ = nullptr;  // location
    QLabel* label_winmenu_route_ = nullptr;
    QLabel* label_winmenu_save_name_ = nullptr;
    QLabel* label_winmenu_save_lv_ = nullptr;
    QLabel* label_version_ = nullptr;
    // The one timer of the refresh cycle; active while the next tick is armed.
    QTimer* next_tick_ = nullptr;
    // What the summary labels show; kept between ticks since a step may leave a colour alone.
    SaveSummary summary_;
    // As the last tick found it: the Run button kills the game while it runs.
    bool game_running_ = false;
    std::string last_tick_failure_;
};

// Builds the main window (destroying the splash first) and starts its refresh cycle. The window
// shows however far building got, so that its close button can end the launcher; then a
// failure is thrown.
MainWindow* open_main_window(LauncherApp& app);

}  // namespace mg
