#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mg {

// Text inside the launcher is UTF-8; paths hold the system's own form (UTF-16 on Windows).
// These are the one crossing between the two: a name typed by the user never meets a path any
// other way, since `path / std::string` reads the text in the ANSI code page on Windows.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);

// `folder` / `name`, the name being UTF-8 text such as a slot, build or tag name.
std::filesystem::path join_name(const std::filesystem::path& folder, std::string_view name);

// The text of a file written by the game, a user or an older launcher: UTF-8 when the bytes
// are valid UTF-8 (a leading byte-order mark dropped), otherwise read in the system's ANSI
// code page.
std::string text_from_file(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace mg
