/*
 * Wraps the platform's flush and rename steps: each function calls the overload that takes an
 * extra error argument, then hands a set error to raise_file_error, which throws.
 */
#include "core/durable_files.hpp"

#include <system_error>

#include "core/file_system.hpp"

namespace mg {

void begin_flush(const std::filesystem::path& file) {
    std::error_code error;
    begin_flush(file, error);
    if (error) {
        raise_file_error(error, "cannot flush", file);
    }
}

void flush_file(const std::filesystem::path& file) {
    std::error_code error;
    flush_file(file, error);
    if (error) {
        raise_file_error(error, "cannot flush", file);
    }
}

void flush_folder(const std::filesystem::path& folder) {
    std::error_code error;
    flush_folder(folder, error);
    if (error) {
        // The parent path of a bare file name is empty, so the message shows "." instead of an
        // empty pair of quotes.
        raise_file_error(error, "cannot flush folder", folder.empty() ? "." : folder);
    }
}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    rename_over(from, to, error);
    if (error) {
        raise_file_error(error, "cannot replace", to);
    }
}

}  // namespace mg
