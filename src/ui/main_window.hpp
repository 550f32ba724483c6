#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <functional>
#include <string>

#include "core/job.hpp"
#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"
#include "ui/quit.hpp"

namespace mg {

struct LauncherApp;
class SavingPopup;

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

    // A load or sync of this window has not ended yet on the UI thread, or the launcher's job
    // queue runs or holds a job. Meanwhile the watch does not look at the live save folder, and
    // presses of Run (not Kill), Save and the other slot buttons are ignored.
    bool busy_with_a_job() const;

    // The openers of the four name dialogs and of the Backups and Cloud dialogs. Each returns
    // at once.
    void open_new_version_dialog();
    void open_new_save_dialog();
    void open_rename_version_dialog();
    void open_rename_save_dialog();
    void open_backups_dialog();
    void open_cloud_dialog();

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
    // Looks at the live save folder and hands a sync that is due to the job queue.
    void watch_panel_step();
    // Once the game has ended and its last save has been synced (no job left), pushes the slot
    // the live save folder belongs to, when slots are shared (app/cloud_jobs.hpp).
    void cloud_push_step();
    // On the UI thread, as a sync of the watch ends.
    void end_sync(const JobEnd<bool>& end, const SaveStamp& seen_before, WatchFinding finding,
                  SavingPopup* popup);
    // A failing sync is shown once while it fails the same way; the report waits for the
    // player's answer and no tick runs inside it.
    void report_sync_failure(const std::exception_ptr& failure);
    void paint_summary();

    // The commands of the buttons. Each reads the boxes' texts when it runs.
    void run_command();  // the load as a job then the start cue, or the kill while the game runs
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
    // The message of the last sync, when it failed; cleared once a sync goes through.
    std::string last_sync_failure_;
    // Jobs this window gave whose end has not yet been handled on the UI thread.
    int jobs_in_flight_ = 0;
    // The game ended and the slot it played has not been pushed to the shared remote yet.
    bool cloud_push_pending_ = false;
};

// Builds the main window (destroying the splash first) and starts its refresh cycle. The window
// shows however far building got, so that its close button can end the launcher; then a
// failure is thrown.
MainWindow* open_main_window(LauncherApp& app);

}  // namespace mg
