#pragma once

#include <filesystem>

namespace mg {

// Unpacks every member of the ZIP file `archive` below `destination`, names cleaned by
// sanitize_member_name. Folder members create folders, missing parents are created, existing
// files are overwritten (each file is written under a temporary name and renamed into place),
// and files carry the time of unpacking. A file keeps the permission bits the archive stored
// for it, without setuid, setgid or sticky bits.
//
// The archive is outside input: one holding a symbolic link or an encrypted member is refused
// before anything is written, and nothing is ever written outside `destination`, not even
// through a link already inside it. Throws LauncherError.
void unpack_archive(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace mg
