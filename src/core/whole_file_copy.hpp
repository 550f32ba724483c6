#pragma once

#include <chrono>
#include <filesystem>

#include "core/quick_check.hpp"

namespace mg {

// Copying one file that another program (the game) may be writing, renaming or deleting at the
// same moment, so that the copy is never a mix of two of its states.
//
// Neither the size nor the modification time is enough to tell that a file did not change while
// it was read: a write stamps the file with a clock that moves in ticks of a few milliseconds
// (file_time_granularity), so writes within one tick may leave one time, a rewrite in place keeps
// the size, and a write that began before the copy may still be landing while it reads. So a
// copy counts only when all of these hold:
// - the source was last written longer ago than the quiet span when the copy begins: two ticks
//   of the file clock, so that any later write gets a time of its own, and at least
//   `shortest_quiet_span`, so that a game caught between the writes of one save is taken as
//   still writing it (the copy waits until then, looking again);
// - the source shows the same size and modification time before the copy, after it and after
//   the comparison below;
// - a second read of the source, after the copy and through the same open file, finds the same
//   bytes as the copy (copy_and_compare_file).
// A source that fails these is copied again, up to `copy_tries` times in all, and then left for
// a later copy. Only files that are copied pay for this; the quick check still skips the rest.
// A game that stops in the middle of a save for longer than the quiet span leaves a half-written
// file that no copy can tell from a whole one: its copy is the file as it then stood, unchanged
// for that long.

// A game writing one save in several writes pauses between them for less than this.
inline constexpr std::chrono::milliseconds shortest_quiet_span{20};

// How many times a file being rewritten during its copy is copied before it is left for later.
inline constexpr int copy_tries = 3;

// What copy_whole_file did.
enum class WholeCopy {
    copied,          // `copy` holds one whole state of the source
    still_changing,  // the source changed during each try; `copy` is gone
    vanished,        // the source was deleted or renamed away; `copy` is gone
};

struct WholeCopyResult {
    WholeCopy outcome = WholeCopy::copied;
    // The source's size and stamp as they were for the bytes copied (when copied).
    QuickLook look;
};

// Copies `source`, whose quick look was `first_look`, into the new file `copy` (any file there
// is replaced), as described above. `target` is only named in errors: the file the copy is for.
// Throws LauncherError ("cannot copy" with the system's words: a full disk is named as such)
// for any other failure; `copy` may then hold part of the bytes, for the caller to remove. Sets
// no times or flags on `copy`.
WholeCopyResult copy_whole_file(const std::filesystem::path& source,
                                const std::filesystem::path& copy,
                                const std::filesystem::path& target, QuickLook first_look);

// For an entry that was listed and then could not be found: whether it vanished (deleted,
// renamed away, or already replaced by a new entry of its name, as a game saving through a
// temporary file does many times a second), rather than being a link to nothing, which is a
// failure. Never throws.
bool is_vanished_entry(const std::filesystem::path& entry);

// The quiet span: two ticks of the file clock, and at least `shortest_quiet_span`.
std::chrono::nanoseconds quiet_span();

// How long to wait before a file last written with `stamp` can be copied: zero once its last
// write lies longer ago than the quiet span (see above), or further in the future than that
// (no write of this machine put it there: a time set on purpose, or another machine's clock).
std::chrono::nanoseconds time_until_quiet(const FileStamp& stamp);

}  // namespace mg
