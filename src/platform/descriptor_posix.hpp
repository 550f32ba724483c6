#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace mg {

// POSIX only, for the system's own sources: the error the last failed system call left in errno.
inline std::error_code last_errno_error() {
    return {errno, std::generic_category()};
}

// An open descriptor, never inherited by a child and closed on every path out; a failed open
// leaves its code in `error`.
class Descriptor {
  public:
    Descriptor(const std::filesystem::path& path, int flags, std::error_code& error,
               mode_t mode = 0) {
        do {
            fd_ = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            error = last_errno_error();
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

    // Closes now, so that a failure the system only reports on close is not lost.
    void close(std::error_code& error) {
        if (fd_ >= 0 && ::close(fd_) != 0 && !error) {
            error = last_errno_error();
        }
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

}  // namespace mg
