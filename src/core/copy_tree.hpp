#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/whole_file_copy.hpp"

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
// - A copy of a file is never a mix of two of its states, however the source is written
//   meanwhile (in place, in pieces): each file is copied by copy_whole_file
//   (whole_file_copy.hpp), which waits out a write just made, checks size and time around the
//   copy and compares the copy's bytes with a second read of the source. A file that changed
//   during each of its `copy_tries` tries is not placed: its namesake in the destination stays
//   as it was (or absent), a whole older file whose stamp no longer matches the source, so the
//   next copy tries it again. copy_tree reports it as a failure; copy_tree_changes returns it.
// - A source entry that was deleted or renamed away between the listing and its copy (a game
//   that saves through a temporary file renames it over its save) is no failure: it is left out
//   of this copy. copy_tree_changes returns it.
// - An entry of the source takes the place of its namesake of the other kind in the
//   destination: a folder replaces a file (the folder is written whole under a temporary name
//   and renamed into place), a file replaces a folder and everything in it. Both go through the
//   journal like any other change.
// - Links are followed; a folder that is already being copied further up (a link back to it)
//   is not entered again but reported as a failure. Files that exist only in the destination
//   stay. Temporary files and journals of the copy itself are never copied (is_copy_bookkeeping).
// - All at once: every new file is written under a temporary name beside its target and flushed
//   to the disk, and only then are all of them renamed over their targets and the folders
//   flushed. A copy cut short at any moment, even by a power cut, leaves the destination with
//   all its old files or, once put right by finish_interrupted_copy (which every copy into or
//   out of the folder runs first), all the new ones: never a mix, never a half-written file
//   (see copy_journal.hpp). Temporary files left in a folder are removed by the next copy into
//   it. A rename that fails once the renames have begun keeps the journal, so the next copy into
//   the folder finishes it; it is reported as a failure.
// - A failing entry does not stop the copy: failures are gathered into one CopyTreeError, each
//   with the system's words (a full disk says "No space left on device"), thrown after the
//   others are in place. (copy_tree_changes places nothing then.)
// - Each destination folder gets its source folder's times last; that step may fail silently.
std::size_t copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
                      bool allow_existing);

// What copy_tree_changes did.
struct TreeCopyOutcome {
    std::size_t files_written = 0;
    // Source files that changed during each of their `copy_tries` copies, left for a later copy.
    std::vector<std::filesystem::path> still_changing;
    // Source entries deleted or renamed away before their copy, left out of it.
    std::vector<std::filesystem::path> vanished;
};

// copy_tree for a source that may be written while it is copied, as the live save folder is
// while the game runs, placing all of one save's changes or none:
// - a file that changed during every try is no failure but returned in `still_changing` (its
//   namesake in the destination is left as it was, the rest is placed);
// - any failure places nothing: every changed file is written to its temporary first, and when
//   one of them fails (a full disk, an unreadable file), the temporary files and the folders the
//   copy created are removed (a destination it created too) and the destination stays exactly as
//   it was. Throws CopyTreeError with every failure then, as copy_tree does.
TreeCopyOutcome copy_tree_changes(const std::filesystem::path& source,
                                  const std::filesystem::path& destination, bool allow_existing);

}  // namespace mg
