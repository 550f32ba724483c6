#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>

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

}  // namespace mg
