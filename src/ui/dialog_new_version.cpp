#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/names.hpp"
#include "ui/dialog_frame.hpp"
#include "ui/dialogs.hpp"
#include "ui/download_window.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window.hpp"
#include "ui/placement.hpp"
#include "ui/qt_interaction.hpp"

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

void install(QWidget* dialog, const std::string& name, const std::string& tag) {
    require_plain_folder_name(name, "version name");
    require_plain_folder_name(tag, "release tag");
    dialog->close();
    // The install's closing refresh is an immediate refresh, run on the UI thread.
    install_in_background(name, tag, [] { main_update(); });
}

}  // namespace

void new_version() {
    QWidget* dialog = make_dialog("win_newversion", "New version");
    QWidget* frame = make_frame(dialog, "frame_newversion", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});

    Packer packer(frame);
    packer.top(make_caption(frame, "label_newversion_title", "New version", 20));
    packer.top(make_caption(frame, "label_newversion_name", "Name of new version", 10));
    auto* name = new QLineEdit("Name of new version", frame);
    name->setObjectName("entry_newversion_name");
    name->setFont(QFont("System"));
    packer.top(name);
    packer.top(make_caption(frame, "label_newversion_tag", "Version", 10));
    auto* tag = new QComboBox(frame);
    tag->setObjectName("combobox_newversion_tag");
    tag->setEditable(true);
    tag->setInsertPolicy(QComboBox::NoInsert);
    tag->setFont(QFont("System"));
    for (const char* offered : offered_tags) {
        tag->addItem(offered);
    }
    tag->setCurrentIndex(0);
    packer.top(tag);
    QPushButton* button = make_dialog_picture_button(
        frame, "button_newversion_install", launcher().pictures.picture_download_0, "Install");
    button->setFont(QFont("System", 5));
    packer.bottom(button, 10, 10);

    QObject::connect(button, &QPushButton::clicked, dialog,
                     guarded([dialog, name = QPointer(name), tag = QPointer(tag)](bool) {
                         install(dialog, name->text().toStdString(),
                                 tag->currentText().toStdString());
                     }));
    dialog->show();
    interaction().play_sound("new.wav");
}

}  // namespace mg
