/*
 * Asks for the name of a new slot and creates it when Ok is pressed. The button's handler reads
 * the fields at that moment, passes them to the creation step, which ends by refreshing the main
 * window, and closes the dialog last. An exception from the creation or the refresh skips the
 * close, so the typed input stays on screen.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "slots/slot_store.hpp"
#include "ui/dialog_frame.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window.hpp"
#include "ui/placement.hpp"
#include "ui/qt_interaction.hpp"

namespace mg {

// The refresh follows the creation, so a creation that throws skips it.
void create_new_slot(const std::string& name, bool import_live) {
    create_slot(launcher().paths, name, import_live);
    main_update();
}

void new_save() {
    QWidget* dialog = make_dialog("win_newsave", "New save");
    QWidget* frame = make_frame(dialog, "frame_newsave", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});

    // Stacked on the window itself, in front of the frame.
    Packer packer(dialog);
    auto* title = new QLabel("New save", dialog);
    title->setObjectName("label_newsave_title");
    title->setFont(QFont("System", 20));
    paint(title, Qt::black, Qt::white);
    packer.top(title);
    auto* prompt = new QLabel("name for the new save", dialog);
    prompt->setObjectName("label_newsave_name");
    paint(prompt, Qt::black, Qt::white);
    packer.top(prompt);
    auto* name = new QLineEdit("name", dialog);
    name->setObjectName("entry_newsave_name");
    packer.top(name);
    auto* import_live = new QCheckBox("importer actual save", dialog);
    import_live->setObjectName("checkbox_newsave_import");
    packer.top(import_live);
    auto* ok = new QPushButton("Ok", dialog);
    ok->setObjectName("button_newsave_ok");
    packer.bottom(ok);

    // With the dialog as context object, Qt drops the connection once the dialog is destroyed.
    QObject::connect(
        ok, &QPushButton::clicked, dialog,
        guarded([dialog, name = QPointer(name), import_live = QPointer(import_live)](bool) {
            create_new_slot(name->text().toStdString(), import_live->isChecked());
            dialog->close();
        }));
    dialog->show();
    interaction().play_sound("new.wav");
}

}  // namespace mg
