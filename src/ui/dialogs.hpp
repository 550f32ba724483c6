#pragma once

#include <string>

namespace mg {

// Openers of the four name dialogs. Each returns at once; the dialogs are not modal, several
// may be open together, and each reads only its own fields.
void new_version();
void new_save();
void win_rename_version();
void win_rename_save();

// The Ok of the New save dialog: creates the slot, then refreshes the main window at once.
void create_new_slot(const std::string& name, bool import_live);

}  // namespace mg
