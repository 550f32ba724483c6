#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "app/cloud_commands.hpp"
#include "ui/dialog_frame.hpp"

namespace mg {

// What the main window does once a dialog has changed the builds or slots: an immediate
// refresh, which throws when it fails.
using RefreshMainWindow = std::function<void()>;

// "New save": Ok creates the slot (from the live save folder when the box is ticked), refreshes
// the main window at once, then closes. A failure leaves the dialog open with its input.
class NewSaveDialog : public NameDialog {
  public:
    NewSaveDialog(LauncherApp& app, RefreshMainWindow refresh);

  private:
    void create_slot_and_close();

    RefreshMainWindow refresh_;
    QLineEdit* name_;
    QCheckBox* import_live_;
    QPushButton* ok_;
};

// "New version": the install button checks both names, closes the dialog and installs the tag
// as the named build in the background; the main window refreshes once the build is in place.
class NewVersionDialog : public NameDialog {
  public:
    NewVersionDialog(LauncherApp& app, RefreshMainWindow refresh);

  private:
    void install_and_close();

    RefreshMainWindow refresh_;
    QLineEdit* name_;
    QComboBox* tag_;
    QPushButton* install_;
};

// "Rename version ..." and "Rename save ...": the button renames to the typed name, then closes.
class RenameDialog : public NameDialog {
  public:
    // Renames to the new name; the old name is the main window's box text when Rename is
    // pressed, not when the dialog opened.
    using RenameOperation = std::function<void(const std::string& new_name)>;

    RenameDialog(LauncherApp& app, const QString& name, const QString& title,
                 RenameOperation rename);

  private:
    void rename_and_close();

    RenameOperation rename_;
    QLineEdit* field_;
    QPushButton* rename_button_;
};

// "Backups": the backups of the live save folder, newest first, each with its time (local), the
// slot it came from and its summary. Restore makes a new slot from the chosen backup under the
// typed name (refused as New save refuses), refreshes the main window and closes; the delete
// button asks first, then removes the chosen backup and lists again. Both run as jobs of the
// launcher's queue; a failure goes to the error report and leaves the dialog open with its input.
class BackupsDialog : public NameDialog {
  public:
    BackupsDialog(LauncherApp& app, RefreshMainWindow refresh);

    // Lists the backups again, the newest chosen. Throws when `backups` cannot be read.
    void list_again();

  private:
    // The folder name of the chosen backup; empty when none is chosen.
    std::string chosen_backup() const;
    // The chosen backup, when a button may act on it now; empty while a job of the dialog runs,
    // or when none is chosen (the player is told so).
    std::string backup_to_act_on() const;
    void restore_and_close();
    void delete_chosen();

    RefreshMainWindow refresh_;
    QTreeWidget* list_;
    QLineEdit* name_;
    QPushButton* restore_;
    QPushButton* delete_;
    // A restore or delete of this dialog has not ended yet: further presses are ignored.
    bool job_in_flight_ = false;
};

// "Cloud": the slots shared through the player's rclone remote. With a remote chosen, each local
// slot with its state (in sync, to upload, newer on the remote, conflict) and, for the chosen
// slot, the remote's versions newest first with their local time, machine, place, name and
// level. Push sends the chosen slot as a new version; Pull brings the chosen version in as a new
// slot under the typed name (refused as New save refuses) and refreshes the main window. Without
// a remote it says how to set one up, lists the remotes rclone knows, and Choose writes the
// chosen or typed one to "cloud-remote.txt". Every rclone run (the listing too) is a job of the
// launcher's queue; while one runs a busy bar shows with what it moves, further presses are
// ignored, and a failure goes to the error report, leaving the dialog open with its input.
class CloudDialog : public NameDialog {
  public:
    CloudDialog(LauncherApp& app, RefreshMainWindow refresh);

    // Reads the remote again (as a job) and shows what it finds, under `outcome` (what the action
    // before it came to) when given.
    void look_again(const QString& outcome = {});

    // No job of this dialog is running.
    bool idle() const { return !job_in_flight_; }

  private:
    void show_overview(CloudOverview overview, const QString& outcome);
    void list_versions();
    // The chosen slot's view; nullptr when none is chosen.
    const CloudSlotView* chosen_slot() const;
    const CloudManifest* chosen_version() const;
    void push_chosen();
    void pull_chosen();
    void choose_remote();
    // Shows `status` with the busy bar, and marks a job as running.
    void begin_job(const QString& status);
    // A transfer's progress: the bar fills, and the status says how much has moved.
    void show_progress(const JobProgress& progress);
    JobProgressHandler progress_shown_here();
    void end_job(const QString& status);

    RefreshMainWindow refresh_;
    CloudOverview overview_;
    QLabel* status_;
    QProgressBar* busy_;
    QString job_status_;
    QWidget* on_page_;
    QWidget* off_page_;
    QTreeWidget* slots_;
    QTreeWidget* versions_;
    QLineEdit* name_;
    QListWidget* remotes_;
    QLineEdit* remote_;
    bool job_in_flight_ = false;
};

}  // namespace mg
