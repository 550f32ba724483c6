#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace mg {

// Reading and copying a file's bytes while another program (the game) may write, rename or
// delete it. Neither call stands in that program's way: on Windows the file is opened with
// every sharing mode, so the game can still write it, rename a new save over it or delete it.
// Each clears `error` on success and sets it to the system's code on failure (a full disk is
// "no space left", not a generic input/output error).

// Writes the bytes of `from` into the new file `to` (an existing one is truncated). On failure
// `to` may hold part of the bytes; the caller removes it.
void copy_file_content(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& error);

// Writes `content` into the new file `file` (an existing one is truncated). On failure `file`
// may hold part of it.
void write_file_content(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error);

// Whether `a` and `b` hold the same bytes, read both in large blocks. False with `error` set
// when either cannot be read.
bool same_file_content(const std::filesystem::path& a, const std::filesystem::path& b,
                       std::error_code& error);

}  // namespace mg
