#pragma once

namespace mg {

// Builds the main window (destroying the splash first) and starts its refresh cycle.
void start_win_menu();

}  // namespace mg
