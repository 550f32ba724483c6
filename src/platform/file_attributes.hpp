#pragma once

#include <filesystem>

namespace mg {

// Gives `to` the access and modification times and the read-only flag of `from` (on POSIX the
// permission bits stand for that flag). Follows links. Throws LauncherError.
void copy_times_and_read_only(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `to` the permission bits an archive stored for a file, without setuid, setgid or sticky
// bits. Does nothing where files carry no such bits.
void apply_stored_permissions(const std::filesystem::path& to, unsigned mode);

// A name for a temporary file beside `target`, unique within this process and hidden from
// plain listings, so that it can be renamed over the target once complete.
std::filesystem::path temporary_sibling(const std::filesystem::path& target);

}  // namespace mg
