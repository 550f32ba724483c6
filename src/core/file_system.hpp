#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mg {

namespace fs = std::filesystem;

// File-system steps the launcher's operations share. Each raises LauncherError, named after
// the failure (ErrorKind::file_not_found, ErrorKind::file_exists, ErrorKind::permission,
// ErrorKind::os), and carrying the system's own text, so the error report reads the same whatever
// failed.

[[noreturn]] void raise_file_error(std::error_code error, std::string_view action,
                                   const fs::path& path, const fs::path& other = {});

bool is_folder(const fs::path& path);     // follows links; false when it cannot be read
bool is_file(const fs::path& path);       // a regular file, following links
bool entry_exists(const fs::path& path);  // any entry, even a dangling link

// Every entry of `folder`, in the order the file system lists them. Both lists work past
// Windows' old 260-character limit.
std::vector<fs::path> list_entries(const fs::path& folder);
// Names of the sub-folders of `folder` (links followed), in the order the file system lists them.
std::vector<std::string> list_folder_names(const fs::path& folder);

void create_folders(const fs::path& folder);     // with missing parents; an existing one is fine
void create_new_folder(const fs::path& folder);  // with missing parents; refuses an existing one
// Removes `path` and everything inside it; links inside are removed, never followed. A path
// that is not there is fine. Works past Windows' old 260-character limit. On failure what
// could be removed is gone and the rest stays.
void remove_tree(const fs::path& path);
// The same for clearing up after another failure: what cannot be removed stays, unreported.
void remove_tree_quietly(const fs::path& path) noexcept;
void rename_path(const fs::path& from, const fs::path& to);  // refuses an existing target

std::optional<fs::file_time_type> modification_time(const fs::path& file);

std::string read_file(const fs::path& file);
// The content of `file` when it holds at most `limit` bytes; nothing when it holds more, of
// which at most `limit` + 1 bytes are read. Throws LauncherError when it cannot be read.
std::optional<std::string> read_file_at_most(const fs::path& file, std::size_t limit);

// Whether `file_name` is the name of a temporary file the launcher writes before renaming it
// into place (temporary_sibling), also in the longer form of earlier launchers
// (".<file name>.partial-<process>-<count>"). Such a file is never a save: a copy skips it
// and removes it from the folders it copies into.
bool is_temporary_name(const std::string& file_name);

// Writes `target` through a temporary file in the same folder: `fill` makes the temporary file
// complete, then it is renamed over the target. A failure removes the temporary file, so the
// target is always either its old self or the whole new file.
void replace_through_temporary(const fs::path& target,
                               const std::function<void(const fs::path& temporary)>& fill);
// Writes through a temporary file in the same folder, flushed to the disk and then renamed over
// the target; the folder is flushed last, so the new content survives a crash of the machine.
void write_file_atomically(const fs::path& file, std::string_view content);

}  // namespace mg
