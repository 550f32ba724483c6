#pragma once

#include <string_view>

namespace mg {

// A slot or build name is used as one folder name directly under `saves` or `versions`:
// non-empty, not "." or "..", no "\", "/" or ":", and not ending in a blank or a dot.
bool is_plain_folder_name(std::string_view name);

// Throws LauncherError when `name` is not a plain folder name; `what` says what it names.
void require_plain_folder_name(std::string_view name, std::string_view what);

}  // namespace mg
