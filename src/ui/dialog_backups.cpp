/*
 * Shows the player's backups in a list and lets one be restored into a new slot or deleted. The
 * constructor builds the widgets, connects the two buttons and fills the list; list_again keeps a
 * backup's name in its row, and the button handlers get it back through backup_to_act_on.
 * Restoring and deleting run as queued jobs, and job_in_flight_ holds off a second one until the
 * end handler clears it. Those handlers hold the dialog through a QPointer, because it may be gone
 * by the time the job ends.
 */
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <chrono>

#include "app/backup_commands.hpp"
#include "app/user_texts.hpp"
#include "slots/backup_store.hpp"
#include "slots/slot_store.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/pictures.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

QString text_of(std::string_view text) {
    // The length goes along because a string_view need not end in a null byte; fromUtf8 takes it
    // as a signed number, hence the cast.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The time a backup was made, in the player's own time zone; the raw stamp when it names none.
QString time_shown(const BackupEntry& backup) {
    if (!backup.time) {
        // substr cuts at the end of the text, so a name shorter than 16 characters comes back
        // whole instead of throwing.
        return QString::fromStdString(backup.name.substr(0, 16));
    }
    // Whole seconds are enough, as the text stops at minutes: 14:05:10 and 14:05:50 both show as
    // 14:05.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(backup.time->time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString("yyyy-MM-dd HH:mm");
}

QLabel* make_caption(QWidget* parent, const QString& name, const QString& text, int point_size) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // A point size of 0 keeps the widget's default font, as the name prompt does; the title passes
    // 20.
    if (point_size > 0) {
        label->setFont(QFont("System", point_size));
    }
    paint(label, Qt::black, Qt::white);
    return label;
}

QTreeWidget* make_backup_list(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName("list_backups");
    list->setColumnCount(5);
    list->setHeaderLabels(
        {text_of(user_texts::backups_column_time), text_of(user_texts::backups_column_slot),
         text_of(user_texts::backups_column_place), text_of(user_texts::backups_column_name),
         text_of(user_texts::backups_column_level)});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedSize(520, 150);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsMovable(false);
    // Columns 0 to 3 grow with their contents; column 4, the level, takes the width left over
    // through setStretchLastSection. A sixth column would need this bound raised as well as the
    // column count.
    for (int column = 0; column < 4; ++column) {
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Black like the rest of the dialog, the chosen row picked out in the moss green of the
    // buttons.
    QPalette colours = list->palette();
    for (const auto role :
         {QPalette::Base, QPalette::AlternateBase, QPalette::Window, QPalette::Button}) {
        colours.setColor(role, Qt::black);
    }
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        colours.setColor(role, Qt::white);
    }
    colours.setColor(QPalette::Highlight, QColor(46, 88, 40));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(colours);
    list->header()->setPalette(colours);
    return list;
}

}  // namespace

// The buttons are connected through guarded because their handlers can throw, for instance on a
// refused slot name, and an exception must not travel through Qt's signal delivery. The first
// list_again comes last, once list_ exists, and is not guarded: a failure there leaves the
// constructor.
BackupsDialog::BackupsDialog(LauncherApp& app, RefreshMainWindow refresh)
    : NameDialog(app, "win_backups", text_of(user_texts::backups_title), QSize(560, 330)),
      refresh_(std::move(refresh)) {
    QWidget* frame = make_frame(this, "frame_backups", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});

    Packer packer(frame);
    packer.top(make_caption(frame, "label_backups_title", text_of(user_texts::backups_title), 20));
    list_ = make_backup_list(frame);
    packer.top(list_, 0, 4);
    packer.top(
        make_caption(frame, "label_backups_name", text_of(user_texts::backups_name_prompt), 0));
    name_ = new QLineEdit(text_of(user_texts::backups_name_start), frame);
    name_->setObjectName("entry_backups_name");
    packer.top(name_);

    auto* buttons = make_frame(frame, "frame_backups_buttons", QColor("#000000"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    restore_ = make_picture_button(buttons, "button_backups_restore",
                                   app.pictures.picture_restore_0, "Restore");
    delete_ = make_picture_button(buttons, "button_backups_delete", app.pictures.picture_delete_0,
                                  "Delete");
    row->addWidget(restore_);
    row->addWidget(delete_);
    packer.bottom(buttons, 6, 6);

    connect(restore_, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { restore_and_close(); }));
    connect(delete_, &QPushButton::clicked, this, guarded(app_, [this](bool) { delete_chosen(); }));
    list_again();
}

void BackupsDialog::list_again() {
    list_->clear();
    for (const BackupEntry& backup : list_backups(app_.paths, app_.room_table)) {
        auto* item = new QTreeWidgetItem(list_);
        // The row carries the backup's name as hidden data, since the visible time cannot identify
        // it: two backups made within one minute read the same.
        item->setData(0, Qt::UserRole, QString::fromStdString(backup.name));
        item->setText(0, time_shown(backup));
        item->setText(1, backup.slot.empty() ? text_of(user_texts::backups_no_slot)
                                             : QString::fromStdString(backup.slot));
        item->setText(2, QString::fromStdString(backup.summary.location.text));
        item->setText(3, QString::fromStdString(backup.summary.name.text));
        // The name keeps the colour its summary gives it, over the white text of the list's
        // palette.
        item->setForeground(3, QColor(QString::fromStdString(backup.summary.name.colour)));
        item->setText(4, QString::fromStdString(backup.summary.level.text));
    }
    // The first row is chosen after every refill, whatever was chosen before. An empty list has no
    // current row, and chosen_backup then returns an empty name.
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
}

std::string BackupsDialog::chosen_backup() const {
    const QTreeWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

// An empty result tells the caller to stop, for one of two reasons: a job is still running, which
// is passed over in silence, or no row is chosen, which the player is told here. Callers need no
// message of their own.
std::string BackupsDialog::backup_to_act_on() const {
    if (job_in_flight_) {
        return {};
    }
    const std::string backup = chosen_backup();
    if (backup.empty()) {
        tell_no_backup_chosen(app_.interaction);
    }
    return backup;
}

void BackupsDialog::restore_and_close() {
    const std::string backup = backup_to_act_on();
    if (backup.empty()) {
        return;
    }
    const std::string name = name_->text().toStdString();
    // Refused at once, as New save refuses, before anything waits in the queue.
    require_new_slot(app_.paths, name);
    // Set only after the name check, which throws: set earlier, a refused name would leave the
    // flag up with no job to clear it, and both buttons would stop working.
    job_in_flight_ = true;
    auto on_end = [&app = app_, dialog = QPointer<BackupsDialog>(this)](JobEnd<Done> end) {
        if (dialog) {
            dialog->job_in_flight_ = false;
        }
        // A failure is reported even when the dialog has been closed meanwhile. The dialog, if
        // still there, stays open so the player can try again with the flag already cleared.
        if (end.failed()) {
            report_job_failure(app, end);
            return;
        }
        if (dialog) {
            // guarded returns a callable, which the trailing parentheses run at once; that is why
            // capturing the locals by reference holds here.
            guarded(app, [&] {
                dialog->refresh_();
                dialog->close();
            })();
        }
    };
    app_.job_runner.submit(make_restore_job(app_.paths, backup, name, {},
                                            app_.job_runner.here(Job::EndHandler<Done>(on_end))));
}

void BackupsDialog::delete_chosen() {
    const std::string backup = backup_to_act_on();
    if (backup.empty()) {
        return;
    }
    // The backup was picked before the question is asked, so the answer applies to that one.
    // Saying no leaves job_in_flight_ untouched.
    if (!confirm_backup_delete(app_.interaction)) {
        return;
    }
    job_in_flight_ = true;
    auto on_end = [&app = app_, dialog = QPointer<BackupsDialog>(this)](JobEnd<Done> end) {
        if (dialog) {
            dialog->job_in_flight_ = false;
            // The list is read again after a failure too, so the rows follow what is on the disk
            // and not what the job was meant to do.
            guarded(app, [&] { dialog->list_again(); })();
        }
        report_job_failure(app, end);
    };
    app_.job_runner.submit(make_delete_backup_job(
        app_.paths, backup, app_.job_runner.here(Job::EndHandler<Done>(on_end))));
}

}  // namespace mg
