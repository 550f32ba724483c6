// The launcher's own start-up, ended when its main window is first painted.
#include "first_paint.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/startup.hpp"

int main(int argc, char** argv) {
    mg::LauncherApplication application(argc, argv);
    QuitOnFirstPaint quit("win_menu");
    application.installEventFilter(&quit);
    mg::LauncherApp launcher;
    return mg::run_launcher(application, launcher);
}
