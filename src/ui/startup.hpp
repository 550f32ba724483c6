#pragma once

namespace mg {

// The launcher's entry point: the start-up stages, then the event loop until quit_app.
// Returns the process's exit status.
int run_launcher(int argc, char** argv);

}  // namespace mg
