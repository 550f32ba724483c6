#pragma once

#include <filesystem>

namespace mg {

// Unpacks every member of the ZIP file `archive` below `destination`, names cleaned by
// sanitize_member_name. Folder members create folders, missing parents are created, existing
// files are overwritten (each file is written under a temporary name and renamed into place),
// and files carry the time of unpacking. A file keeps the permission bits the archive stored
// for it as far as mask 0755 allows: only its owner may write it, and no setuid, setgid or
// sticky bit is kept.
//
// The archive is outside input. Refused before anything is written (ErrorKind::unsafe_archive):
// - a member that is a symbolic link;
// - an encrypted member (ErrorKind::bad_zip_file);
// - two members of one name, a known way to show a checker one file and unpack another;
// - members that together declare more than 100 times the archive's own size (past 64 MiB),
//   or more than the free space of `destination` (ErrorKind::os).
// While writing, a member that outgrows the size it declared stops the unpacking
// (ErrorKind::unsafe_archive); its file is not left behind. Nothing is ever written outside
// `destination`, not even through a link already inside it. A refusal or failure part-way
// leaves what was already unpacked: callers unpack into a folder of their own. Throws
// LauncherError.
void unpack_archive(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace mg
