/*
 * Wraps file and folder steps so that failures surface as LauncherError with a kind chosen from
 * the system's code. Queries such as is_folder swallow errors and answer false or nothing, while
 * the steps that list, create, remove, rename or read go through raise_file_error. Writing is
 * layered: write_file_atomically supplies the step that fills a temporary file, and
 * replace_through_temporary renames that file over the target or removes it on failure.
 */
#include "core/file_system.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/durable_files.hpp"
#include "core/error.hpp"
#include "core/file_attributes.hpp"
#include "core/text_paths.hpp"
#include "platform/file_content.hpp"
#include "platform/folder_listing.hpp"

namespace mg {
namespace {

// The comparisons are with std::errc conditions, not raw numbers, so a platform's own codes match
// through their category's mapping. A code without a case here, such as a full disk, becomes os.
ErrorKind failure_kind(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory) {
        return ErrorKind::file_not_found;
    }
    if (error == std::errc::file_exists) {
        return ErrorKind::file_exists;
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return ErrorKind::permission;
    }
    if (error == std::errc::not_a_directory) {
        return ErrorKind::not_a_directory;
    }
    if (error == std::errc::is_a_directory) {
        return ErrorKind::is_a_directory;
    }
    return ErrorKind::os;
}

}  // namespace

void raise_file_error(std::error_code error, std::string_view action, const fs::path& path,
                      const fs::path& other) {
    // On Linux a refused rename of a to b reads "cannot rename: File exists: 'a' -> 'b'".
    std::string text =
        std::string(action) + ": " + error.message() + ": '" + utf8_from_path(path) + "'";
    if (!other.empty()) {
        text += " -> '" + utf8_from_path(other) + "'";
    }
    throw LauncherError(failure_kind(error), text);
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// symlink_status looks at a link itself, so a link whose target is gone still counts as existing,
// whereas is_folder and is_file follow links. A status that cannot be read gives false.
bool entry_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::vector<fs::path> list_entries(const fs::path& folder) {
    std::error_code error;
    const std::vector<FolderEntry> listed = list_folder(folder, error);
    if (error) {
        raise_file_error(error, "cannot list folder", folder);
    }
    std::vector<fs::path> entries;
    entries.reserve(listed.size());
    for (const FolderEntry& entry : listed) {
        entries.push_back(folder / entry.name);
    }
    return entries;
}

// Unlike list_entries, this leaves out what is not a folder and returns bare UTF-8 names without
// the parent path.
std::vector<std::string> list_folder_names(const fs::path& folder) {
    std::error_code error;
    const std::vector<FolderEntry> listed = list_folder(folder, error);
    if (error) {
        raise_file_error(error, "cannot list folder", folder);
    }
    std::vector<std::string> names;
    for (const FolderEntry& entry : listed) {
        if (entry.is_folder) {
            names.push_back(utf8_from_path(entry.name));
        }
    }
    return names;
}

void create_folders(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        raise_file_error(error, "cannot create folder", folder);
    }
    // create_directories need not report an error when the path exists as something other than a
    // folder, so the result is checked. A link to a folder passes.
    if (!is_folder(folder)) {
        raise_file_error(std::make_error_code(std::errc::file_exists), "cannot create folder",
                         folder);
    }
}

void create_new_folder(const fs::path& folder) {
    if (entry_exists(folder)) {
        raise_file_error(std::make_error_code(std::errc::file_exists), "cannot create folder",
                         folder);
    }
    std::error_code error;
    // A bare name such as "saves" has no parent path, so there is nothing to create above it. If
    // creating the parents fails, the last step is skipped and the error still names the whole
    // folder.
    if (folder.has_parent_path()) {
        fs::create_directories(folder.parent_path(), error);
    }
    if (!error) {
        fs::create_directory(folder, error);
    }
    if (error) {
        raise_file_error(error, "cannot create folder", folder);
    }
}

void remove_tree(const fs::path& path) {
    // Removing first tells a file, a link or an empty folder (gone) from a folder that holds
    // something, without reading the entry's kind. Links are removed and never entered, so the
    // walk only goes down through folders that are really there, and ends.
    std::error_code error;
    remove_entry(path, error);
    // Systems may report a folder that still has entries with either of these codes.
    if (error == std::errc::directory_not_empty || error == std::errc::file_exists) {
        // A child that cannot be removed throws out of the whole walk; what was removed before it
        // stays removed.
        for (const FolderEntry& entry : list_folder(path, error)) {
            remove_tree(path / entry.name);
        }
        if (error) {
            raise_file_error(error, "cannot list folder", path);
        }
        remove_entry(path, error);
    }
    // A path that is already gone counts as removed, so calling this for a missing path is no
    // failure.
    if (error && error != std::errc::no_such_file_or_directory) {
        raise_file_error(error, "cannot remove", path);
    }
}

void remove_tree_quietly(const fs::path& path) noexcept {
    try {
        remove_tree(path);
    } catch (const std::exception&) {
        // What stays only costs room.
    }
}

void rename_path(const fs::path& from, const fs::path& to) {
    // POSIX would silently replace an empty folder; the launcher never renames onto anything.
    if (entry_exists(to)) {
        raise_file_error(std::make_error_code(std::errc::file_exists), "cannot rename", from, to);
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        raise_file_error(error, "cannot rename", from, to);
    }
}

std::optional<fs::file_time_type> modification_time(const fs::path& file) {
    // Through the platform layer: the standard library may round to whole seconds, and two
    // saves within one second must not look like one.
    try {
        return modification_time_of(read_stamp(file));
    } catch (const LauncherError&) {
        return std::nullopt;
    }
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot open", file);
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        raise_file_error(std::make_error_code(std::errc::io_error), "cannot read", file);
    }
    return content.str();
}

std::optional<std::string> read_file_at_most(const fs::path& file, std::size_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot open", file);
    }
    constexpr std::size_t piece = 64 * 1024;
    std::string content;
    // One byte past the limit tells a file that is too large, whatever its size.
    while (content.size() <= limit && in) {
        const std::size_t had = content.size();
        // With a limit of 100000 the first pass asks for 65536 bytes and the second for 34465,
        // which makes 100001 and ends the loop. A file of exactly 100000 bytes reaches its end
        // first and is returned.
        content.resize(had + std::min(piece, limit + 1 - had));
        in.read(content.data() + had, static_cast<std::streamsize>(content.size() - had));
        // Shrinks the string back to the bytes that arrived, so its size can be compared with the
        // limit and a short last read leaves no zero bytes behind.
        content.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        raise_file_error(std::make_error_code(std::errc::io_error), "cannot read", file);
    }
    if (content.size() > limit) {
        return std::nullopt;
    }
    return content;
}

bool is_temporary_name(const std::string& file_name) {
    // ".<anything>.partial-<digits>-<digits>"
    const std::string marker = ".partial-";
    // For ".save.partial-12-3" the tail is "12-3", split at its first dash into "12" and "3". A
    // tail of "1-2-3" is refused because "2-3" is not all digits, and ".partial-1-2" because
    // nothing stands before the marker.
    const auto at = file_name.rfind(marker);
    if (file_name.empty() || file_name.front() != '.' || at == std::string::npos || at == 0) {
        return false;
    }
    const std::string tail = file_name.substr(at + marker.size());
    const auto dash = tail.find('-');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return dash != std::string::npos && digits(tail.substr(0, dash)) &&
           digits(tail.substr(dash + 1));
}

// `fill` must leave a complete file at the path it is given, and flush it if it has to survive a
// power cut: nothing is flushed here. The target is not touched before rename_over.
void replace_through_temporary(const fs::path& target,
                               const std::function<void(const fs::path& temporary)>& fill) {
    const fs::path temporary = temporary_sibling(target);
    try {
        fill(temporary);
        rename_over(temporary, target);
    } catch (...) {
        // The error_code overload keeps a failed removal from throwing in place of the original
        // exception.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

void write_file_atomically(const fs::path& file, std::string_view content) {
    replace_through_temporary(file, [&](const fs::path& temporary) {
        // Through the platform: a stream reports a full disk as a mere input/output error.
        std::error_code error;
        write_file_content(temporary, content, error);
        if (error) {
            // Names the file the caller asked for, not the temporary one.
            raise_file_error(error, "cannot write", file);
        }
        // The content is flushed before the rename, so that after a power cut the file's name does
        // not lead to data that never reached the disk.
        flush_file(temporary);
    });
    // The rename is a change to the folder, hence this second flush. If it fails, the error is
    // raised although the new content is already in place.
    flush_folder(file.parent_path());
}

}  // namespace mg
