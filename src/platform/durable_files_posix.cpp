/*
 * Hands a file or folder to the kernel by descriptor so that its data or names reach the disk. The
 * flushes open their target again by name, so they need no descriptor from whoever wrote it. Off
 * Linux the two head starts do nothing, and durability rests on the flushes alone.
 */
#include "platform/durable_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/descriptor_posix.hpp"

namespace mg {

void begin_flush(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
#ifdef __linux__
    const Descriptor descriptor(file, O_RDONLY, error);
    if (descriptor.is_open()) {
        // Only a head start: a failure here shows again, and is reported, in flush_file.
        ::sync_file_range(descriptor.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#else
    (void)file;
#endif
}

void settle_file_system(const std::filesystem::path& folder) {
#ifdef __linux__
    std::error_code error;
    const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY, error);
    if (descriptor.is_open()) {
        ::syncfs(descriptor.get());
    }
#else
    (void)folder;
#endif
}

void flush_file(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    const Descriptor descriptor(file, O_RDONLY, error);
    if (descriptor.is_open() && ::fdatasync(descriptor.get()) != 0) {
        error = last_errno_error();
    }
}

void flush_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    // The parent path of a bare name such as "save.dat" is empty, and open refuses an empty path,
    // so "." stands in for it.
    const Descriptor descriptor(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY, error);
    if (descriptor.is_open() && ::fsync(descriptor.get()) != 0) {
        error = last_errno_error();
    }
}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    error.clear();
    // rename works only within one file system: across two it fails with EXDEV, and nothing is
    // copied instead.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = last_errno_error();
    }
}

}  // namespace mg
