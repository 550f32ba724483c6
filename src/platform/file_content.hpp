#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace mg {

// Copying a file's bytes while another program (the game) may write, rename or delete it, and
// writing the launcher's own files. On Windows the file is read with every sharing mode, so the
// game can still write or delete it; Windows may still refuse, for that moment, to rename another
// file over one that is open, which a game saving through a temporary file tries again. Each
// clears `error` on success and sets it to the system's code on failure (a full disk is "no space
// left", not a generic input/output error).

// Writes the bytes of `from` into the new file `to` (an existing one is truncated), then reads
// `from` again from its start and returns whether that second read found the same bytes as `to`
// holds: false when the file was written meanwhile. Both reads are of the file that was opened,
// even when another file is renamed over its name meanwhile. The disk starts writing the copy
// before the second read (as begin_flush does in durable_files.hpp), so a later flush mostly
// finds it written. Returns false with `error` set on failure; `to` may then hold part of the
// bytes, for the caller to remove.
bool copy_and_compare_file(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::error_code& error);

// Writes `content` into the new file `file` (an existing one is truncated). On failure `file`
// may hold part of it.
void write_file_content(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error);

}  // namespace mg
