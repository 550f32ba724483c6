#pragma once

#include <filesystem>

#include "platform/file_attributes.hpp"

namespace mg {

// The stamp steps of platform/file_attributes.hpp, each raising LauncherError the way every
// file step does (see raise_file_error): "cannot read times", "cannot set times", "cannot set
// mode" (POSIX permission bits) or "cannot set read-only flag" (Windows), the system's words
// and the path. What each leaves behind on failure is the platform step's.

FileStamp read_stamp(const std::filesystem::path& from);
void apply_stamp(const std::filesystem::path& to, const FileStamp& stamp);
void apply_stored_permissions(const std::filesystem::path& to, unsigned mode);

}  // namespace mg
