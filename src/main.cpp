#include <exception>
#include <iostream>

#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/startup.hpp"

int main(int argc, char** argv) {
    try {
        mg::prepare_launcher_process();
        mg::LauncherApplication application(argc, argv);
        mg::LauncherApp launcher;
        return mg::run_launcher(application, launcher);
    } catch (const std::exception& failure) {
        // Before the error report exists (creating the UI root), the console is all there is.
        std::cerr << "Mossgrove Launcher could not start: " << failure.what() << '\n';
        return 1;
    }
}
