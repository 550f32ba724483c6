#pragma once

namespace mg {

// Ends the launcher: prints "Fermeture en cours..", destroys the UI root with every window,
// and leaves the event loop.
void quit_app();

}  // namespace mg
