#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

}  // namespace mg
