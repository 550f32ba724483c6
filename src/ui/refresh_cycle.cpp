#include "ui/main_window.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <exception>

#include "builds/version_store.hpp"
#include "app/error_report.hpp"
#include "platform/game_process.hpp"
#include "slots/live_save.hpp"
#include "slots/slot_store.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/qt_interaction.hpp"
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

void show_run_state(MainWindow& w, bool running) {
    w.game_running = running;
    const ButtonPictures& pictures = launcher().pictures;
    const QPixmap& picture = running ? pictures.picture_kill_0 : pictures.picture_run_0;
    const char* name = running ? "picture_kill_0" : "picture_run_0";
    if (w.button_winmenu_start->property("picture").toString() != name) {
        w.button_winmenu_start->setIcon(QIcon(picture));
        w.button_winmenu_start->setProperty("picture", name);
    }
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

void summary_panel_step(MainWindow& w) {
    try {
        summary_step(launcher().paths, launcher().room_table, saves_box_text(),
                     w.summary);
    } catch (...) {
        // Labels changed before the failure keep their new values.
        paint_summary(w);
        throw;
    }
    paint_summary(w);
}

void watch_panel_step(LauncherState& state) {
    QPointer<QWidget> popup;
    const SaveStamp seen_before = state.save_stamp;
    bool synced = false;
    try {
        synced = watch_step(state.paths, state.save_stamp,
                            [&popup] { popup = open_saving_popup(); });
    } catch (...) {
        // The save has not reached its slot: the next tick tries again (a file the game held
        // open for a moment is free by then), and no pop-up stays claiming to save.
        state.save_stamp = seen_before;
        if (popup) {
            popup->close();
        }
        throw;
    }
    if (synced) {
        interaction().play_sound("save.wav");
        if (popup != nullptr) {
            close_saving_popup_later(popup);
        }
    }
}

void arm_next_tick(const MainWindow& w) {
    if (w.next_tick && !w.next_tick->isActive()) {
        w.next_tick->start(tick_interval_ms);
    }
}

}  // namespace

void paint_summary(const MainWindow& w) {
    paint_label(w.label_winmenu_route, w.summary.route);
    paint_label(w.label_winmenu_save_name, w.summary.name);
    paint_label(w.label_winmenu_save_lv, w.summary.level);
    paint_label(w.label_winmenu_save_save, w.summary.location);
}

void main_update() {
    MainWindow& w = main_window();
    if (!w.win_menu || !w.button_winmenu_start || !w.label_version || !w.next_tick) {
        return;  // the window is gone (the launcher is ending) or was never fully built
    }
    LauncherState& state = launcher();
    try {
        set_drop_down_values(*w.combobox_winmenu_versionslist, list_versions(state.paths));
        show_run_state(w, game_is_running());
        summary_panel_step(w);
        watch_panel_step(state);
        set_drop_down_values(*w.combobox_winmenu_saveslist, list_slots(state.paths));
    } catch (const std::exception& failure) {
        // Whoever called shows it: the cycle's timer, or the command that refreshed at once.
        w.last_tick_failure = short_failure_message(failure);
        throw;
    }
    w.last_tick_failure.clear();
    arm_next_tick(w);
}

void periodic_tick() {
    const std::string failed_before = main_window().last_tick_failure;
    try {
        main_update();
    } catch (const std::exception& failure) {
        // A failure that lasts is shown once, not on every tick.
        if (short_failure_message(failure) != failed_before) {
            // The report waits for the player's answer; the next tick is armed only afterwards,
            // so no tick runs inside it.
            report_failure(failure);
        }
        arm_next_tick(main_window());
    }
}

}  // namespace mg
