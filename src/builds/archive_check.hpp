#pragma once

#include <filesystem>

#include "builds/release_digest.hpp"

namespace mg {

// Checks the downloaded `archive` against the release's `digest` before anything is unpacked.
// With a SHA-256 listed, a file whose own SHA-256 differs is removed and a LauncherError
// (ErrorKind::download) names both digests; a matching file is left as it is, silently. With none
// listed, prints "archive not checked: <reason>" and leaves the file. Throws LauncherError when
// the file cannot be read.
void check_archive(const std::filesystem::path& archive, const ReleaseDigest& digest);

}  // namespace mg
