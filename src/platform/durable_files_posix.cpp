#include "platform/durable_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mg {
namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

// An open descriptor closed on every path out; a failed open leaves its code in `error`.
class Descriptor {
  public:
    Descriptor(const std::filesystem::path& path, int flags, std::error_code& error) {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd_ < 0) {
            error = last_error();
        }
    }
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }

  private:
    int fd_ = -1;
};

}  // namespace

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

void flush_file(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    const Descriptor descriptor(file, O_RDONLY, error);
    if (descriptor.is_open() && ::fdatasync(descriptor.get()) != 0) {
        error = last_error();
    }
}

void flush_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    const Descriptor descriptor(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY, error);
    if (descriptor.is_open() && ::fsync(descriptor.get()) != 0) {
        error = last_error();
    }
}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    error.clear();
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = last_error();
    }
}

}  // namespace mg
