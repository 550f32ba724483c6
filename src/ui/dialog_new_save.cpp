#include <QLabel>

#include "slots/slot_store.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/placement.hpp"

namespace mg {

NewSaveDialog::NewSaveDialog(LauncherApp& app, RefreshMainWindow refresh)
    : NameDialog(app, "win_newsave", "New save"), refresh_(std::move(refresh)) {
    QWidget* frame = make_frame(this, "frame_newsave", QColor("#000000"));
    place(frame, {.relwidth = 0.96, .relheight = 0.96});

    // Stacked on the window itself, in front of the frame.
    Packer packer(this);
    auto* title = new QLabel("New save", this);
    title->setObjectName("label_newsave_title");
    title->setFont(QFont("System", 20));
    paint(title, Qt::black, Qt::white);
    packer.top(title);
    auto* prompt = new QLabel("name for the new save", this);
    prompt->setObjectName("label_newsave_name");
    paint(prompt, Qt::black, Qt::white);
    packer.top(prompt);
    name_ = new QLineEdit("name", this);
    name_->setObjectName("entry_newsave_name");
    packer.top(name_);
    import_live_ = new QCheckBox("importer actual save", this);
    import_live_->setObjectName("checkbox_newsave_import");
    packer.top(import_live_);
    ok_ = new QPushButton("Ok", this);
    ok_->setObjectName("button_newsave_ok");
    packer.bottom(ok_);

    connect(ok_, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { create_slot_and_close(); }));
}

void NewSaveDialog::create_slot_and_close() {
    create_slot(app_.paths, name_->text().toStdString(), import_live_->isChecked());
    refresh_();
    close();
}

}  // namespace mg
