#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace mg {

// One entry that copy_tree could not copy.
struct CopyFailure {
    std::filesystem::path source;
    std::filesystem::path destination;
    std::string reason;
};

// Raised once at the end of a copy_tree that could not copy every entry.
class CopyTreeError : public LauncherError {
  public:
    explicit CopyTreeError(std::vector<CopyFailure> failures);
    const std::vector<CopyFailure>& failures() const noexcept { return failures_; }

  private:
    std::vector<CopyFailure> failures_;
};

// Copies the folder tree `source` into `destination`.
// - The source is listed first, so a missing source fails before anything is created.
// - The destination is created with missing parents; an existing one is refused unless
//   `allow_existing` is set.
// - Each file gets its content, then its access and modification times and read-only flag.
//   A file is written under a temporary name and renamed over its namesake only once complete,
//   so a copy cut short never leaves a half-written file where a good one stood.
// - Links are followed; files that exist only in the destination stay.
// - A failing entry does not stop the copy: failures are gathered into one CopyTreeError.
// - Each destination folder gets its source folder's times last; that step may fail silently.
void copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
               bool allow_existing);

}  // namespace mg
