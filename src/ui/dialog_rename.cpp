/*
 * Asks for a new name and passes it to the operation supplied by the caller. The dialog itself
 * holds no knowledge of what is renamed; it only carries the text from the field to that
 * operation.
 */
#include <QLabel>

#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/pictures.hpp"
#include "ui/placement.hpp"

namespace mg {

RenameDialog::RenameDialog(LauncherApp& app, const QString& name, const QString& title,
                           RenameOperation rename)
    : NameDialog(app, name, title), rename_(std::move(rename)) {
    QWidget* frame = make_frame(this, "frame_rename", Qt::black);
    place(frame, {.relwidth = 1.0, .relheight = 1.0, .extra_width = -10, .extra_height = -10});

    // These widgets belong to the dialog and are made after the frame, so they stack in front of
    // it.
    Packer packer(this);
    auto* heading = new QLabel("Rename", this);
    heading->setObjectName("label_rename_title");
    heading->setFont(QFont("System", 20));
    paint(heading, Qt::black, Qt::white);
    packer.top(heading, 10, 10);
    field_ = new QLineEdit(this);
    field_->setObjectName("entry_rename_name");
    packer.top(field_);
    rename_button_ =
        make_picture_button(this, "button_rename_rename", app.pictures.picture_rename_0, "Rename");
    rename_button_->setFont(QFont("System"));
    packer.bottom(rename_button_, 10, 10);

    connect(rename_button_, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { rename_and_close(); }));
}

// Closing comes last, so an operation that throws leaves the dialog open with the typed name.
void RenameDialog::rename_and_close() {
    rename_(field_->text().toStdString());
    close();
}

}  // namespace mg
