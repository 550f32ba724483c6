#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "builds/version_store.hpp"
#include "core/console.hpp"
#include "slots/slot_store.hpp"
#include "ui/dialog_frame.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

// Renames to the new name; the old name is the main window's box text when Rename is
// pressed, not when the dialog opened.
using RenameOperation = std::function<void(const std::string& new_name)>;

void open_rename_dialog(const QString& name, const QString& title, RenameOperation rename) {
    QWidget* dialog = make_dialog(name, title);
    QWidget* frame = make_frame(dialog, "frame_rename", Qt::black);
    place(frame, {.relwidth = 1.0, .relheight = 1.0, .extra_width = -10, .extra_height = -10});

    Packer packer(dialog);
    auto* heading = new QLabel("Rename", dialog);
    heading->setObjectName("label_rename_title");
    heading->setFont(QFont("System", 20));
    paint(heading, Qt::black, Qt::white);
    packer.top(heading, 10, 10);
    auto* field = new QLineEdit(dialog);
    field->setObjectName("entry_rename_name");
    packer.top(field);
    QPushButton* button = make_dialog_picture_button(
        dialog, "button_rename_rename", launcher().pictures.picture_rename_0, "Rename");
    button->setFont(QFont("System"));
    packer.bottom(button, 10, 10);

    QObject::connect(button, &QPushButton::clicked, dialog,
                     guarded([dialog, field = QPointer(field), rename = std::move(rename)](bool) {
                         rename(field->text().toStdString());
                         dialog->close();
                     }));
    dialog->show();
}

}  // namespace

void win_rename_version() {
    console_line("start version rename win ");
    open_rename_dialog("win_renameversion",
                       "Rename version " + QString::fromStdString(versions_box_text()),
                       [](const std::string& new_name) {
                           rename_version(launcher().paths, versions_box_text(), new_name);
                       });
}

void win_rename_save() {
    console_line("start save rename win ");
    open_rename_dialog("win_renamesave", "Rename save " + QString::fromStdString(saves_box_text()),
                       [](const std::string& new_name) {
                           rename_save(launcher().paths, saves_box_text(), new_name);
                       });
}

}  // namespace mg
