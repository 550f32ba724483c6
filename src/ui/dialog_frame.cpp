/*
 * Gives the name dialogs their shared window setup before a derived constructor adds its widgets.
 */
#include "ui/dialog_frame.hpp"

#include "ui/launcher_app.hpp"

namespace mg {

NameDialog::NameDialog(LauncherApp& app, const QString& name, const QString& title, QSize size)
    : QWidget(app.ui_root, Qt::Window), app_(app) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    // On a 1920 x 1080 screen the default 400 x 250 dialog lands at 760, 415.
    setGeometry(app.screen_width / 2 - size.width() / 2, app.screen_height / 2 - size.height() / 2,
                size.width(), size.height());
    setFixedSize(size);
}

}  // namespace mg
