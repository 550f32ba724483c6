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
//   A file whose namesake in the destination passes the quick check (same size, modification
//   time and read-only flag; quick_check.hpp) is left as it is, neither opened nor read: it is
//   the same file, and rewriting it costs a flush. A tree where nothing changed thus costs only
//   listings and a few metadata reads per file: no journal, no flush, no write. As the quick
//   check goes, a file whose content changed while its size and modification time stayed is
//   not copied.
// - A file that was rewritten while it was being copied (its size or modification time after the
//   copy differ from before it) is copied again, up to `copy_tries` times in all, so a copy that
//   may hold half of each version never lands. A file that changed during every try is not
//   placed: its namesake in the destination stays as it was (or absent), a whole older file whose
//   stamp no longer matches the source, so the next copy tries it again. copy_tree reports it as
//   a failure; copy_tree_changes returns it.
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

// How many times a file being rewritten during its copy is copied before it is left for later.
inline constexpr int copy_tries = 3;

// What copy_tree_changes did.
struct TreeCopyOutcome {
    std::size_t files_written = 0;
    // Source files that changed during each of their `copy_tries` copies, left for a later copy.
    std::vector<std::filesystem::path> still_changing;
};

// copy_tree for a source that may be written while it is copied, as the live save folder is
// while the game runs: the same copy, except that a file that changed during every try is no
// failure but returned in `still_changing` (its namesake in the destination is left as it was).
// Throws CopyTreeError for the other failures, as copy_tree does.
TreeCopyOutcome copy_tree_changes(const std::filesystem::path& source,
                                  const std::filesystem::path& destination, bool allow_existing);

}  // namespace mg
