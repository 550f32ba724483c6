#pragma once

namespace mg {

class LauncherApplication;
struct LauncherApp;

// Before the Qt application exists: prints "Creation du prossesus root" and picks the sound
// backend that plays the cues on this system.
void prepare_launcher_process();

// The start-up stages after the Qt application and `app` exist: the settings from the
// environment, the paths, the claim on the live save folder (held in `app` until it ends), the
// update check, rooms, pictures, splash, save stamp, folders, and the timer that builds the main
// window. A failure is shown in the error report and destroys the UI root; then it returns
// false. So does a claim held by another launcher, shown in an information box instead, before
// anything on disk or the network is touched.
bool start_launcher(LauncherApp& app);

// The start-up stages, then the event loop until quit_app, with every failure escaping an
// event handler reported by `app`. Returns the process's exit status: 1 when start-up did not
// get through.
int run_launcher(LauncherApplication& application, LauncherApp& app);

}  // namespace mg
