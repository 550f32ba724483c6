/*
 * Collects a build name and a release tag, then hands both to the background installer. The
 * constructor stacks the fields inside a black frame and ties the button to the install step. That
 * step reads both texts, checks them and only then closes the dialog, so a check that throws
 * leaves the input in place for correction.
 */
#include <QLabel>

#include "core/names.hpp"
#include "ui/dialogs.hpp"
#include "ui/download_window.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/pictures.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

// The release tags offered, newest first; the box also takes any typed tag.
const char* const offered_tags[] = {"v1.08",        "v1.06",        "v1.001",      "v1.00",
                                    "201406TEST18", "DEMO20130608", "DEMO20130523"};

QLabel* make_caption(QWidget* parent, const QString& name, const QString& text, int point_size) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(QFont("System", point_size));
    paint(label, Qt::black, Qt::white);
    return label;
}

}  // namespace

NewVersionDialog::NewVersionDialog(LauncherApp& app, RefreshMainWindow refresh)
    : NameDialog(app, "win_newversion", "New version"), refresh_(std::move(refresh)) {
    QWidget* frame = make_frame(this, "frame_newversion", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});

    // Packs into the frame, so the widgets below are children of the frame and not of the dialog.
    Packer packer(frame);
    packer.top(make_caption(frame, "label_newversion_title", "New version", 20));
    packer.top(make_caption(frame, "label_newversion_name", "Name of new version", 10));
    name_ = new QLineEdit("Name of new version", frame);
    name_->setObjectName("entry_newversion_name");
    name_->setFont(QFont("System"));
    packer.top(name_);
    packer.top(make_caption(frame, "label_newversion_tag", "Version", 10));
    tag_ = new QComboBox(frame);
    tag_->setObjectName("combobox_newversion_tag");
    tag_->setEditable(true);
    // A typed tag can be used without being added to the offered list.
    tag_->setInsertPolicy(QComboBox::NoInsert);
    tag_->setFont(QFont("System"));
    for (const char* offered : offered_tags) {
        tag_->addItem(offered);
    }
    // Starts on the first entry, v1.08.
    tag_->setCurrentIndex(0);
    packer.top(tag_);
    install_ = make_picture_button(frame, "button_newversion_install",
                                   app.pictures.picture_download_0, "Install");
    install_->setFont(QFont("System", 5));
    packer.bottom(install_, 10, 10);

    connect(install_, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { install_and_close(); }));
}

void NewVersionDialog::install_and_close() {
    const std::string name = name_->text().toStdString();
    const std::string tag = tag_->currentText().toStdString();
    require_plain_folder_name(name, "version name");
    require_plain_folder_name(tag, "release tag");
    // For a WA_DeleteOnClose widget, closing only schedules the deletion for the event loop, so
    // app_ and refresh_ can still be read in the call below.
    close();
    // The install's closing refresh is an immediate refresh, run on the UI thread.
    install_in_background(app_, name, tag, refresh_);
}

}  // namespace mg
