#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/file_attributes.hpp"

namespace mg {

// The quick check that tells a copy of a file from a stale one without reading either (the one
// rsync makes): the copy is taken to be the same file when its size, modification time (to the
// system's full precision) and read-only flag (POSIX: permission bits) are the original's.
//
// By design it misses content that changed while size and modification time stayed: a file
// rewritten with the same length within one tick of the file system's clock, or given its old
// time back. Such a file passes for unchanged and is not copied again until its size or time
// changes.

// What the quick check compares, as read from one file.
struct QuickLook {
    std::uintmax_t size = 0;
    FileStamp stamp;
};

// The size and stamp of `file`, links followed. Throws LauncherError ("cannot read times" or
// "cannot read size", the system's words and the path) when either cannot be read.
QuickLook quick_look(const std::filesystem::path& file);

// Whether `copy` is a file that passes the quick check against `original` (as read with
// quick_look). False when `copy` is missing, is no file or cannot be read. Never throws.
bool passes_quick_check(const QuickLook& original, const std::filesystem::path& copy);

// Whether two looks at the same file saw the same content by the quick check's measure: same
// size and modification time. (The read-only flag changes nothing in the content.)
bool unchanged_between(const QuickLook& before, const QuickLook& after);

// Whether `copy` already holds everything of the folder tree `original`: every file of it, in
// every sub-folder, has a namesake in `copy` that passes the quick check, and every sub-folder
// has one. Entries only in `copy` do not matter. Reads only sizes, stamps and listings, never
// content. Answers false, rather than failing, as soon as anything stands in the way of a sure
// yes: an entry that cannot be read, a link anywhere in `original` (a copy would follow it), or
// a copy journal in either tree (a copy into or out of it was cut short; copy_journal.hpp).
// The copy's own temporary files in `original` are left out, as a copy leaves them out.
// Never throws.
bool tree_is_kept_in(const std::filesystem::path& original, const std::filesystem::path& copy);

}  // namespace mg
