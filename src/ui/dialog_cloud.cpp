// The Cloud dialog: what the remote holds of the slots, Push, Pull, and choosing a remote.
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>

#include "app/cloud_commands.hpp"
#include "app/user_texts.hpp"
#include "core/error.hpp"
#include "slots/slot_store.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/pictures.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

// The length goes along with the pointer because a string_view need not end in a null character.
// The bytes are read as UTF-8.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString bytes_shown(std::uint64_t bytes) {
    return QString::fromStdString(shown_size(bytes));
}

// A `point_size` of 0 keeps the label's default font. `parent` owns the label, so callers need not
// delete it.
QLabel* make_caption(QWidget* parent, const QString& name, const QString& text, int point_size) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (point_size > 0) {
        label->setFont(QFont("System", point_size));
    }
    paint(label, Qt::black, Qt::white);
    return label;
}

// Black like the rest of the dialog, the chosen row in the moss green of the buttons.
void paint_list(QAbstractItemView* list) {
    // Starts from the list's own palette, so roles not set below keep their colours. setColor
    // without a colour group sets the role for active, inactive and disabled alike, so the list
    // looks the same when it loses the focus.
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
}

QTreeWidget* make_list(QWidget* parent, const char* name, const QStringList& headings, int height) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedSize(520, height);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsMovable(false);
    // Stops one short of the last column, which setStretchLastSection gives whatever width is
    // left. With two headings only column 0 is sized to its contents.
    for (int column = 0; column + 1 < list->columnCount(); ++column) {
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    paint_list(list);
    // Has to follow paint_list: the header is a widget of its own and takes over the colours just
    // set on the list.
    list->header()->setPalette(list->palette());
    return list;
}

QWidget* make_button_row(QWidget* parent, const char* name,
                         std::initializer_list<QPushButton*> buttons) {
    auto* row_frame = make_frame(parent, name, QColor("#000000"));
    auto* row = new QHBoxLayout(row_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    for (auto* button : buttons) {
        // The buttons were made as children of the page. Here they become children of the row,
        // which lays them out and deletes them with itself.
        button->setParent(row_frame);
        row->addWidget(button);
    }
    return row_frame;
}

}  // namespace

// Builds both pages hidden, wires the signals and then starts the first look at the remote;
// show_overview later picks the page to show. `refresh` is kept for pull_chosen, which runs it
// after a pull that succeeded.
CloudDialog::CloudDialog(LauncherApp& app, RefreshMainWindow refresh)
    : NameDialog(app, "win_cloud", text_of(user_texts::cloud_title), QSize(560, 420)),
      refresh_(std::move(refresh)) {
    QWidget* frame = make_frame(this, "frame_cloud", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});
    Packer packer(frame);
    packer.top(make_caption(frame, "label_cloud_title", text_of(user_texts::cloud_title), 20));
    status_ = make_caption(frame, "label_cloud_status", "", 0);
    status_->setFixedWidth(520);
    status_->setWordWrap(true);
    packer.top(status_, 0, 2);
    busy_ = new QProgressBar(frame);
    busy_->setObjectName("progressbar_cloud_busy");
    busy_->setRange(0, 0);  // busy until a transfer says how far it has come
    busy_->setFixedSize(520, 8);
    busy_->setTextVisible(false);
    packer.top(busy_, 0, 4);
    busy_->setVisible(false);

    // With a remote: the slots, the chosen slot's versions, the name and Push / Pull.
    on_page_ = make_frame(frame, "frame_cloud_on", QColor("#000000"));
    // Both pages get the same place at the bottom of the frame, so they must not be visible
    // together. show_overview shows one exactly when it hides the other.
    place(on_page_, {.relx = 0.5,
                     .rely = 1.0,
                     .relwidth = 1.0,
                     .extra_height = 330,
                     .anchor = Qt::AlignHCenter | Qt::AlignBottom});
    Packer on(on_page_);
    slots_ = make_list(
        on_page_, "list_cloud_slots",
        {text_of(user_texts::cloud_column_slot), text_of(user_texts::cloud_column_state)}, 110);
    on.top(slots_, 0, 4);
    versions_ = make_list(
        on_page_, "list_cloud_versions",
        {text_of(user_texts::cloud_column_time), text_of(user_texts::cloud_column_machine)}, 100);
    on.top(versions_, 0, 4);
    on.top(make_caption(on_page_, "label_cloud_name", text_of(user_texts::cloud_name_prompt), 0));
    name_ = new QLineEdit(text_of(user_texts::cloud_name_start), on_page_);
    name_->setObjectName("entry_cloud_name");
    on.top(name_);
    auto* push =
        make_picture_button(on_page_, "button_cloud_push", app.pictures.picture_push_0, "Push");
    auto* pull =
        make_picture_button(on_page_, "button_cloud_pull", app.pictures.picture_pull_0, "Pull");
    on.bottom(make_button_row(on_page_, "frame_cloud_buttons", {push, pull}), 6, 6);

    // Without one: how to set one up, rclone's remotes and Choose.
    off_page_ = make_frame(frame, "frame_cloud_off", QColor("#000000"));
    place(off_page_, {.relx = 0.5,
                      .rely = 1.0,
                      .relwidth = 1.0,
                      .extra_height = 330,
                      .anchor = Qt::AlignHCenter | Qt::AlignBottom});
    Packer off(off_page_);
    auto* help = make_caption(off_page_, "label_cloud_off", text_of(user_texts::cloud_off_help), 0);
    help->setWordWrap(true);
    help->setFixedWidth(520);
    off.top(help, 0, 4);
    remotes_ = new QListWidget(off_page_);
    remotes_->setObjectName("list_cloud_remotes");
    remotes_->setFixedSize(520, 150);
    paint_list(remotes_);
    off.top(remotes_, 0, 4);
    remote_ = new QLineEdit(off_page_);
    remote_->setObjectName("entry_cloud_remote");
    remote_->setFixedWidth(300);
    off.top(remote_);
    auto* choose = make_picture_button(off_page_, "button_cloud_choose",
                                       app.pictures.picture_choose_0, "Choose");
    off.bottom(make_button_row(off_page_, "frame_cloud_choose", {choose}), 6, 6);
    // Until the first overview arrives nobody knows which page applies, so only the title, status
    // and busy bar show.
    on_page_->setVisible(false);
    off_page_->setVisible(false);

    connect(slots_, &QTreeWidget::currentItemChanged, this,
            guarded(app_, [this](QTreeWidgetItem*, QTreeWidgetItem*) { list_versions(); }));
    // Picking a remote only fills the field. choose_remote reads the field and not the list, so a
    // remote that is not listed can be typed, or a picked one extended.
    connect(remotes_, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { remote_->setText(text); });
    // push_chosen and pull_chosen throw when nothing is chosen, and an exception must not escape
    // into Qt's signal delivery, hence the guarded wrapper.
    connect(push, &QPushButton::clicked, this, guarded(app_, [this](bool) { push_chosen(); }));
    connect(pull, &QPushButton::clicked, this, guarded(app_, [this](bool) { pull_chosen(); }));
    connect(choose, &QPushButton::clicked, this, guarded(app_, [this](bool) { choose_remote(); }));
    // Comes last: it writes to the status label and the busy bar, and its result fills the lists,
    // whose signals must be connected by then.
    look_again();
}

// Marks the dialog as busy. Callers check `job_in_flight_` first, so the dialog runs one job at a
// time; end_job is what clears the flag. `status` is also kept as the fixed front part of the
// progress text.
void CloudDialog::begin_job(const QString& status) {
    job_in_flight_ = true;
    job_status_ = status;
    status_->setText(status);
    busy_->setRange(0, 0);
    busy_->setVisible(true);
}

void CloudDialog::show_progress(const JobProgress& progress) {
    // Progress that arrives when no job is in flight is dropped, or it would overwrite the closing
    // status set by end_job.
    if (!job_in_flight_) {
        return;
    }
    // QProgressBar counts in whole numbers, so the fraction is scaled: 0.25 becomes 250 of 1000.
    // Setting this range also ends the 0 to 0 range of begin_job, which Qt draws as a busy bar
    // without a value.
    constexpr int steps = 1000;
    busy_->setRange(0, steps);
    busy_->setValue(static_cast<int>(progress.fraction * steps));
    // Built from `job_status_` and not from the label's present text, so successive reports
    // replace each other instead of piling up.
    status_->setText(job_status_ + " " + QString::fromStdString(progress.status));
}

void CloudDialog::end_job(const QString& status) {
    job_in_flight_ = false;
    status_->setText(status);
    busy_->setVisible(false);
}

// The handler holds the dialog through a QPointer, which turns null when the dialog is destroyed.
// Progress that comes later is then ignored.
JobProgressHandler CloudDialog::progress_shown_here() {
    return app_.job_runner.here(
        JobProgressHandler([dialog = QPointer<CloudDialog>(this)](const JobProgress& progress) {
            if (dialog) {
                dialog->show_progress(progress);
            }
        }));
}

// Asks for a fresh overview in a job. `outcome` is the result of the push or pull before it:
// begin_job overwrites the status line, so the text travels with the job and show_overview puts it
// back.
void CloudDialog::look_again(const QString& outcome) {
    if (job_in_flight_) {
        return;
    }
    begin_job("Looking at the remote...");
    // `app` is captured by reference and must outlive the job; the dialog may be closed before the
    // job ends, so it is held weakly.
    auto on_end = [&app = app_, dialog = QPointer<CloudDialog>(this),
                   outcome](JobEnd<CloudOverview> end) {
        if (dialog) {
            // On success the line is left empty here. show_overview fills it when there is a
            // remote; without one it stays empty.
            dialog->end_job(end.failed() ? "Could not look at the remote." : "");
            if (!end.failed()) {
                guarded(app, [&] { dialog->show_overview(end.result(), outcome); })();
            }
        }
        // Outside the check for the dialog, so a failure is passed on even after the dialog was
        // closed.
        report_job_failure(app, end);
    };
    app_.job_runner.submit(
        make_cloud_overview_job(app_.paths, app_.settings, app_.room_table,
                                app_.job_runner.here(Job::EndHandler<CloudOverview>(on_end))));
}

void CloudDialog::show_overview(CloudOverview overview, const QString& outcome) {
    // Remembers the chosen slot by name, since clearing the list deletes its items and the slot
    // may stand in another row afterwards.
    const QString chosen = slots_->currentItem() ? slots_->currentItem()->text(0) : QString();
    // Replaced before the lists are refilled: setCurrentItem below triggers list_versions, which
    // reads `overview_`. Pointers got earlier from chosen_slot or chosen_version dangle from here
    // on.
    overview_ = std::move(overview);
    on_page_->setVisible(overview_.remote.has_value());
    off_page_->setVisible(!overview_.remote.has_value());
    if (!overview_.remote) {
        remotes_->clear();
        for (const auto& remote : overview_.remotes) {
            remotes_->addItem(QString::fromStdString(remote));
        }
        return;
    }
    // A connection-string remote (":webdav,url=...,pass=...:") may carry a secret: only a named
    // remote or a folder is shown as it is.
    const std::string& remote = *overview_.remote;
    // "store:saves" has neither character and is shown. A folder whose path holds a comma or an
    // equals sign is hidden behind the general words too.
    const bool parameters = remote.find_first_of(",=") != std::string::npos;
    status_->setText(
        "Remote: " +
        (parameters ? QString("a connection string") : QString::fromStdString(remote)) +
        (outcome.isEmpty() ? QString() : ". " + outcome));
    slots_->clear();
    // Cleared here as well, because with no slots in the overview no row becomes current and
    // list_versions is not called to do it.
    versions_->clear();
    for (const auto& view : overview_.slot_views) {
        // Appends the row, so row numbers equal indexes in `slot_views`. chosen_slot relies on
        // this: sorting or filtering the list would make it return the wrong slot.
        auto* item = new QTreeWidgetItem(slots_);
        item->setText(0, QString::fromStdString(view.slot));
        item->setText(1, QString::fromStdString(cloud_slot_state_text(view.state)));
    }
    const auto again = slots_->findItems(chosen, Qt::MatchExactly, 0);
    if (!again.isEmpty()) {
        slots_->setCurrentItem(again.front());
    } else if (slots_->topLevelItemCount() > 0) {
        slots_->setCurrentItem(slots_->topLevelItem(0));
    }
}

// Returns a pointer into `overview_`, good until the next show_overview, or null when no row is
// current.
const CloudSlotView* CloudDialog::chosen_slot() const {
    QTreeWidgetItem* item = slots_->currentItem();
    if (item == nullptr) {
        return nullptr;
    }
    const int index = slots_->indexOfTopLevelItem(item);
    return index >= 0 && index < static_cast<int>(overview_.slot_views.size())
               ? &overview_.slot_views[static_cast<std::size_t>(index)]
               : nullptr;
}

// Finds the version by its row within the chosen slot, so the versions list must always belong to
// that slot; list_versions refills it whenever the current slot changes.
const CloudManifest* CloudDialog::chosen_version() const {
    const CloudSlotView* slot = chosen_slot();
    QTreeWidgetItem* item = versions_->currentItem();
    if (slot == nullptr || item == nullptr) {
        return nullptr;
    }
    const int index = versions_->indexOfTopLevelItem(item);
    return index >= 0 && index < static_cast<int>(slot->versions.size())
               ? &slot->versions[static_cast<std::size_t>(index)]
               : nullptr;
}

void CloudDialog::list_versions() {
    versions_->clear();
    const CloudSlotView* slot = chosen_slot();
    if (slot == nullptr) {
        return;
    }
    // A slot this machine does not have is pulled under its own name, unless one is typed.
    const QString typed = name_->text();
    if (slot->state == CloudSlotState::only_on_remote &&
        (typed.isEmpty() || typed == text_of(user_texts::cloud_name_start))) {
        name_->setText(QString::fromStdString(slot->slot));
    }
    for (std::size_t index = 0; index < slot->versions.size(); ++index) {
        const CloudManifest& version = slot->versions[index];
        auto* item = new QTreeWidgetItem(versions_);
        // `time` counts seconds since the epoch and is shown in this machine's time zone, so the
        // same version can read differently on two machines.
        item->setText(
            0,
            QDateTime::fromSecsSinceEpoch(version.time).toLocalTime().toString("yyyy-MM-dd HH:mm"));
        item->setText(1, QString::fromStdString(version.machine));
        // Summaries pair with versions by index. The check allows for a shorter list of summaries,
        // which would otherwise be read past its end.
        if (index < slot->summaries.size()) {
            const SaveSummary& summary = slot->summaries[index];
            item->setText(2, QString::fromStdString(summary.location.text));
            item->setText(3, QString::fromStdString(summary.name.text));
            item->setForeground(3, QColor(QString::fromStdString(summary.name.colour)));
            item->setText(4, QString::fromStdString(summary.level.text));
        }
    }
    // Chooses the first version, so Pull has a target without a click.
    if (versions_->topLevelItemCount() > 0) {
        versions_->setCurrentItem(versions_->topLevelItem(0));
    }
}

void CloudDialog::push_chosen() {
    if (job_in_flight_) {
        return;
    }
    const CloudSlotView* slot = chosen_slot();
    if (slot == nullptr) {
        throw LauncherError(ErrorKind::value, "choose a save to push");
    }
    // Copied, because the end handler needs the name even after the dialog and its overview are
    // gone.
    const std::string name = slot->slot;
    begin_job("Pushing " + QString::fromStdString(name) + "...");
    auto on_end = [&app = app_, dialog = QPointer<CloudDialog>(this),
                   name](JobEnd<PushReport> end) {
        if (dialog) {
            QString status = "Push of " + QString::fromStdString(name) + " failed.";
            if (!end.failed()) {
                const PushReport& report = end.result();
                status = report.unchanged
                             ? QString::fromStdString(name) + " is already shared as it is."
                             : "Pushed " + QString::fromStdString(name) + ": " +
                                   QString::number(report.objects_sent) + " files, " +
                                   bytes_shown(report.bytes_sent) + " sent.";
            }
            // Must come before look_again, which returns at once while a job is in flight.
            dialog->end_job(status);
            if (!end.failed()) {
                guarded(app, [&] { dialog->look_again(status); })();
            }
        }
        report_job_failure(app, end);
    };
    app_.job_runner.submit(
        make_cloud_push_now_job(app_.paths, app_.settings, name, progress_shown_here(),
                                app_.job_runner.here(Job::EndHandler<PushReport>(on_end))));
}

void CloudDialog::pull_chosen() {
    if (job_in_flight_) {
        return;
    }
    const CloudManifest* version = chosen_version();
    if (version == nullptr) {
        throw LauncherError(ErrorKind::value, "choose a version to pull");
    }
    // The target comes from the name field, not from the chosen slot, so a version can be pulled
    // into a slot of another name.
    const std::string name = name_->text().toStdString();
    // Refused at once, as New save refuses, before anything waits in the queue.
    require_new_slot(app_.paths, name);
    std::uint64_t bytes = 0;
    for (const auto& file : version->files) {
        bytes += file.size;
    }
    // Starts only after the checks that can throw. A refusal after this point would leave
    // `job_in_flight_` set with no job to clear it, and the dialog would ignore its buttons.
    begin_job("Pulling " + QString::number(version->files.size()) + " files (" +
              bytes_shown(bytes) + ") into " + QString::fromStdString(name) + "...");
    auto on_end = [&app = app_, dialog = QPointer<CloudDialog>(this), name](JobEnd<Done> end) {
        if (dialog) {
            dialog->end_job(end.failed() ? "Pull into " + QString::fromStdString(name) + " failed."
                                         : "Pulled into " + QString::fromStdString(name) + ".");
            if (!end.failed()) {
                guarded(app, [&] {
                    // The main window is refreshed first, so it can take in the new slot before
                    // the dialog starts its next look.
                    dialog->refresh_();
                    dialog->look_again("Pulled into " + QString::fromStdString(name) + ".");
                })();
            }
        }
        report_job_failure(app, end);
    };
    app_.job_runner.submit(
        make_cloud_pull_job(app_.paths, app_.settings, *version, name, progress_shown_here(),
                            app_.job_runner.here(Job::EndHandler<Done>(on_end))));
}

// Stores the remote named in the field, without blanks around it, then looks again so that
// show_overview can switch pages. If storing throws, no look is started and the page stays as it
// was.
void CloudDialog::choose_remote() {
    if (job_in_flight_) {
        return;
    }
    choose_cloud_remote(app_.paths, remote_->text().trimmed().toStdString());
    look_again();
}

}  // namespace mg
