#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mg {

// The parts of an archive member's name as it is unpacked below the builds folder, or no parts
// when nothing of it is left (the member is then skipped). Both "/" and "\" separate parts; a
// drive ("C:") or network-share ("//server/share") prefix is dropped; empty, "." and ".." parts
// are dropped; each of : < > | " ? * becomes "_"; trailing dots are removed from every part and
// parts left empty are dropped. Whatever the name, the result stays below the builds folder.
std::vector<std::string> sanitize_member_name(std::string_view name);

// True for a member that stands for a folder: its name ends with a separator.
bool names_folder(std::string_view name);

}  // namespace mg
