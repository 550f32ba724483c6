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

// Copies the folder tree `source` into `destination` and returns how many files it wrote.
// - The source is listed first, so a missing source fails before anything is created.
// - The destination is created with missing parents; an existing one is refused unless
//   `allow_existing` is set.
// - Each file gets its content, then its access and modification times and read-only flag.
//   A file whose namesake in the destination already has its size, modification time and
//   read-only flag is left as it is: it is the same file, and rewriting it costs a flush.
// - Links are followed; a folder that is already being copied further up (a link back to it)
//   is not entered again but reported as a failure. Files that exist only in the destination
//   stay. Temporary files and journals of the copy itself are never copied (is_copy_bookkeeping).
// - All at once: every new file is written under a temporary name beside its target and flushed
//   to the disk, and only then are all of them renamed over their targets and the folders
//   flushed. A copy cut short at any moment, even by a power cut, leaves the destination with
//   all its old files or, once put right by finish_interrupted_copy (which every copy into or
//   out of the folder runs first), all the new ones: never a mix, never a half-written file
//   (see copy_journal.hpp). Temporary files left in a folder are removed by the next copy into it.
// - A failing entry does not stop the copy: failures are gathered into one CopyTreeError, thrown
//   after the others are in place.
// - Each destination folder gets its source folder's times last; that step may fail silently.
std::size_t copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
                      bool allow_existing);

}  // namespace mg
