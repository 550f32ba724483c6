/*
 * Creates the hidden window owner and, at the end, destroys the windows before stopping background
 * work.
 */
#include "ui/launcher_app.hpp"

namespace mg {

LauncherApp::LauncherApp() : ui_root(new QWidget()) {
    ui_root->setObjectName("ui_root");
}

LauncherApp::~LauncherApp() {
    delete ui_root.data();
    stop_work();
}

void LauncherApp::stop_work() {
    jobs.stop();
    installs.stop_all();
}

}  // namespace mg
