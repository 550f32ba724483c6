#pragma once

#include <filesystem>

namespace mg {

// The form of `path` that the system's own file calls accept however long it is. On Windows
// that is the extended-length form: absolute, with backslashes only, "." and ".." resolved, and
// "\\?\" in front ("\\?\UNC\server\share\..." for a network path), which passes the old limit
// of 260 characters whatever the machine's long-path setting. A path already in that form, or
// one that cannot be made absolute, comes back as it is. On POSIX the path itself: there is
// no such limit to pass.
std::filesystem::path extended_length_path(const std::filesystem::path& path);

}  // namespace mg
