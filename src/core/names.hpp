#pragma once

#include <string>
#include <string_view>

namespace mg {

// A slot or build name is used as one folder name directly under `saves` or `versions`:
// non-empty, not "." or "..", no "\", "/" or ":", not ending in a blank or a dot. It must also
// read back as itself wherever it is written down (a slot's marker trims blanks at both ends and
// splits lines), so it may not start with a blank nor hold a control character (tab, line
// break, NUL, ...).
bool is_plain_folder_name(std::string_view name);

// Throws LauncherError (ErrorKind::value) when `name` is not a plain folder name; `what` says what
// it names. Control characters in the name are shown as \xNN, so the refusal stays one line.
void require_plain_folder_name(std::string_view name, std::string_view what);

// `name` with every control character written as \xNN, for a one-line message.
std::string quoted_name(std::string_view name);

}  // namespace mg
