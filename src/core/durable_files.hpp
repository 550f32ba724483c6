#pragma once

#include <filesystem>

#include "platform/durable_files.hpp"

namespace mg {

// The durable writes of platform/durable_files.hpp, each raising LauncherError the way every
// file step does (see raise_file_error): "cannot flush", "cannot flush folder" or "cannot
// replace", the system's words and the path. What each leaves behind on failure is the
// platform step's.

void begin_flush(const std::filesystem::path& file);
void flush_file(const std::filesystem::path& file);
void flush_folder(const std::filesystem::path& folder);
// The error names `to`, the file that was to be replaced.
void rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace mg
