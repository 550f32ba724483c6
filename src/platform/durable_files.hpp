#pragma once

#include <filesystem>
#include <system_error>

namespace mg {

// Writes that survive a crash of the machine, not only of the launcher. A file that replaces
// another is flushed first, renamed over it next, and its folder flushed last, so after a power
// cut the target holds either its old self or the whole new file. Each clears `error` on success
// and sets it to the system's code on failure; core/durable_files.hpp gives the throwing forms.

// Starts writing `file`'s data to the disk without waiting for it, so that flushing many files
// one after the other later mostly finds them written. Does nothing where the system cannot;
// fails only when `file` cannot be opened.
void begin_flush(const std::filesystem::path& file, std::error_code& error);

// Writes whatever waits to be written on the file system holding `folder` in one go (Linux:
// syncfs), so that flushing many files one by one afterwards finds them written: one commit of
// the file system's journal instead of one per file. Only a head start, like begin_flush: errors
// are left to the flushes that follow. Does nothing where the system has no such call.
void settle_file_system(const std::filesystem::path& folder);

// Returns once `file`'s data has reached the disk (POSIX: fdatasync; Windows: FlushFileBuffers).
void flush_file(const std::filesystem::path& file, std::error_code& error);

// Returns once the names created, renamed or removed in `folder` (the current folder when empty)
// have reached the disk (POSIX: fsync of the folder). Nothing to do on Windows, where every
// rename is written through.
void flush_folder(const std::filesystem::path& folder, std::error_code& error);

// Renames `from` over `to`, replacing a file there in one step (Windows: a write-through move
// that also replaces a read-only file).
void rename_over(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error);

}  // namespace mg
