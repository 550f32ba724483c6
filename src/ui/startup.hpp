#pragma once

namespace mg {

class LauncherApplication;
struct LauncherApp;

// Before the Qt application exists: prints "Creation du prossesus root" and picks the sound
// backend that plays the cues on this system.
void prepare_launcher_process();

// The start-up stages after the Qt application and `app` exist: the settings from the
// environment, the paths, the update check, rooms, pictures, splash, save stamp, folders, and
// the timer that builds the main window. A failure is shown in the error report and destroys
// the UI root; then it returns false.
bool start_launcher(LauncherApp& app);

// The start-up stages, then the event loop until quit_app, with every failure escaping an
// event handler reported by `app`. Returns the process's exit status.
int run_launcher(LauncherApplication& application, LauncherApp& app);

}  // namespace mg
