#pragma once

namespace mg {

// The start-up stages after the application object exists: the hidden UI root, the paths,
// the update check, rooms, pictures, splash, save stamp, folders, and the timer that builds the
// main window. A failure is shown in the error report; then it returns false.
bool start_launcher();

// The launcher's entry point: the start-up stages, then the event loop until quit_app.
// Returns the process's exit status.
int run_launcher(int argc, char** argv);

}  // namespace mg
