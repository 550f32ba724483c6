#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace mg {

void FileLock::release() noexcept {
    if (held()) {
        // The descriptor is the only one of its open file: closing it ends the lock.
        ::close(static_cast<int>(handle_));
        handle_ = none;
    }
}

FileLock try_lock_file(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    int fd = -1;
    do {
        // Close-on-exec: a game started from here must not keep the lock after the launcher ends.
        fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return {};
    }
    // flock, not fcntl's record locks: those belong to the process and would end as soon as
    // any other descriptor of the same file closed in it.
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int failure = errno;
        ::close(fd);
        if (failure != EWOULDBLOCK) {
            error = std::error_code(failure, std::generic_category());
        }
        return {};
    }
    return FileLock(fd);
}

}  // namespace mg
