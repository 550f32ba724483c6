#include "ui/dialog_frame.hpp"

#include "ui/launcher_app.hpp"

namespace mg {

NameDialog::NameDialog(LauncherApp& app, const QString& name, const QString& title)
    : QWidget(app.ui_root, Qt::Window), app_(app) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setGeometry(app.screen_width / 2 - 200, app.screen_height / 2 - 125, 400, 250);
    setFixedSize(400, 250);
}

}  // namespace mg
