#pragma once

namespace mg {

// The commands of the main window's buttons. Each reads the boxes' texts when it runs.
void run_button_command();  // run_mossgrove, or the kill while the game runs
void delete_version_command();
void delete_save_command();
void save_command();

}  // namespace mg
