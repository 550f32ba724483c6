#include "ui/quit.hpp"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/console.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"

namespace mg {

void quit_app(LauncherApp& app) {
    console_line("Fermeture en cours..");
    // No job or install outlives the windows it reports to.
    app.stop_work();
    if (app.ui_root) {
        // Deferred: quit_app runs inside a window's close handler, which must return first.
        app.ui_root->deleteLater();
    }
    QCoreApplication::quit();
}

QuitOnCloseWindow::QuitOnCloseWindow(LauncherApp& app)
    : QWidget(app.ui_root, Qt::Window), app_(app) {}

void QuitOnCloseWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    guarded(app_, [this] { quit_app(app_); })();
}

}  // namespace mg
