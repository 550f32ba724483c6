#include "ui/main_window.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <optional>
#include <string>

#include "app/cloud_jobs.hpp"
#include "app/error_report.hpp"
#include "app/sync.hpp"
#include "app/user_texts.hpp"
#include "builds/game.hpp"
#include "builds/version_store.hpp"
#include "slots/live_save.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/saving_popup.hpp"

namespace mg {
namespace {

constexpr int tick_interval_ms = 700;

QStringList to_qt(const std::vector<std::string>& names) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& name : names) {
        list.push_back(QString::fromStdString(name));
    }
    return list;
}

// Replaces the drop-down values and leaves the shown (possibly typed) text as it stands.
void set_drop_down_values(QComboBox& box, const std::vector<std::string>& names) {
    const QStringList values = to_qt(names);
    QStringList current;
    current.reserve(box.count());
    for (int i = 0; i < box.count(); ++i) {
        current.push_back(box.itemText(i));
    }
    if (current != values) {
        const QString shown = box.currentText();
        QLineEdit* edit = box.lineEdit();
        const int cursor = edit->cursorPosition();
        const bool blocked = box.blockSignals(true);
        box.clear();
        box.addItems(values);
        box.setCurrentIndex(-1);
        box.setEditText(shown);
        edit->setCursorPosition(cursor);
        box.blockSignals(blocked);
    }
    box.setFont(QFont("System"));
}

void paint_label(QLabel* label, const SummaryLabel& summary) {
    const QString text = QString::fromStdString(summary.text);
    if (label->text() != text) {
        label->setText(text);
    }
    const QColor colour(QString::fromStdString(summary.colour));
    if (label->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

}  // namespace

void MainWindow::show_run_state(bool running) {
    if (game_running_ && !running) {
        cloud_push_pending_ = true;
    }
    game_running_ = running;
    const ButtonPictures& pictures = app_.pictures;
    const QPixmap& picture = running ? pictures.picture_kill_0 : pictures.picture_run_0;
    const char* name = running ? "picture_kill_0" : "picture_run_0";
    if (button_winmenu_start_->property("picture").toString() != name) {
        button_winmenu_start_->setIcon(QIcon(picture));
        button_winmenu_start_->setProperty("picture", name);
    }
}

void MainWindow::summary_panel_step() {
    try {
        summary_step(app_.paths, app_.room_table, saves_box_text(), summary_);
    } catch (...) {
        // Labels changed before the failure keep their new values.
        paint_summary();
        throw;
    }
    paint_summary();
}

void MainWindow::watch_panel_step() {
    // A load or sync changes the live save folder or a slot: the look waits until it has ended,
    // so a sync never starts during another job.
    if (busy_with_a_job()) {
        return;
    }
    const SaveStamp seen_before = app_.save_stamp;
    WatchFinding finding = WatchFinding::nothing;
    try {
        finding = look_at_live_save(app_.paths, app_.save_stamp);
    } catch (...) {
        app_.save_stamp = seen_before;
        throw;
    }
    if (finding == WatchFinding::nothing) {
        return;
    }
    QPointer<SavingPopup> popup;
    if (finding == WatchFinding::new_save) {
        popup = new SavingPopup(app_);
        popup->show();
    }
    ++jobs_in_flight_;
    auto on_end = [window = QPointer<MainWindow>(this), seen_before, finding,
                   popup](JobEnd<bool> end) {
        if (window) {
            window->end_sync(end, seen_before, finding, popup);
        } else if (popup) {
            popup->close();
        }
    };
    app_.job_runner.submit(make_sync_job(app_.paths, finding, {},
                                         app_.job_runner.here(Job::EndHandler<bool>(on_end))));
}

void MainWindow::cloud_push_step() {
    // A sync still to come would bring the game's last save into the slot after the push.
    if (!cloud_push_pending_ || busy_with_a_job()) {
        return;
    }
    cloud_push_pending_ = false;
    if (!cloud_sharing_on(app_.paths, app_.settings)) {
        return;
    }
    std::optional<std::string> slot;
    try {
        slot = live_marker_name(app_.paths);
    } catch (const std::exception&) {
        return;  // a folder attached to no slot has no slot to push
    }
    if (slot) {
        app_.job_runner.submit(
            make_cloud_push_job(app_.paths, app_.settings, *slot, Job::EndHandler<Done>()));
    }
}

void MainWindow::end_sync(const JobEnd<bool>& end, const SaveStamp& seen_before,
                          WatchFinding finding, SavingPopup* popup) {
    --jobs_in_flight_;
    if (end.failed()) {
        // The save has not reached its slot: the next tick tries again (a file the game held
        // open for a moment is free by then), and no pop-up stays claiming to save.
        app_.save_stamp = seen_before;
        if (popup != nullptr) {
            popup->close();
        }
        if (!end.stopped()) {
            report_sync_failure(end.failure());
        }
        return;
    }
    app_.save_stamp.slot_may_lag = end.result();
    last_sync_failure_.clear();
    if (finding == WatchFinding::new_save) {
        app_.interaction.play_sound(std::string(user_texts::cue_live_saved));
        if (popup != nullptr) {
            popup->close_later();
        }
    }
}

void MainWindow::report_sync_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const std::string message = short_failure_message(error);
        if (message == last_sync_failure_) {
            return;
        }
        last_sync_failure_ = message;
        // As for a failing tick, the next tick is armed only once the report is answered.
        if (next_tick_) {
            next_tick_->stop();
        }
        const QPointer<MainWindow> window(this);
        report_failure(app_, error);
        if (window) {
            arm_next_tick();
        }
    }
}

void MainWindow::arm_next_tick() {
    if (next_tick_ && !next_tick_->isActive()) {
        next_tick_->start(tick_interval_ms);
    }
}

void MainWindow::paint_summary() {
    paint_label(label_winmenu_route_, summary_.route);
    paint_label(label_winmenu_save_name_, summary_.name);
    paint_label(label_winmenu_save_lv_, summary_.level);
    paint_label(label_winmenu_save_save_, summary_.location);
}

void MainWindow::refresh() {
    if (!button_winmenu_start_ || !label_version_ || !next_tick_) {
        return;  // the window was never fully built
    }
    try {
        set_drop_down_values(*combobox_winmenu_versionslist_, list_versions(app_.paths));
        show_run_state(game_is_running());
        summary_panel_step();
        watch_panel_step();
        cloud_push_step();
        set_drop_down_values(*combobox_winmenu_saveslist_, list_slots(app_.paths));
    } catch (const std::exception& failure) {
        // Whoever called shows it: the cycle's timer, or the command that refreshed at once.
        last_tick_failure_ = short_failure_message(failure);
        throw;
    }
    last_tick_failure_.clear();
    arm_next_tick();
}

void MainWindow::periodic_tick() {
    const std::string failed_before = last_tick_failure_;
    try {
        refresh();
    } catch (const std::exception& failure) {
        // A failure that lasts is shown once, not on every tick.
        const QPointer<MainWindow> window(this);
        if (short_failure_message(failure) != failed_before) {
            // The report waits for the player's answer; the next tick is armed only afterwards,
            // so no tick runs inside it. The launcher may have ended meanwhile.
            report_failure(app_, failure);
        }
        if (window) {
            arm_next_tick();
        }
    }
}

}  // namespace mg
