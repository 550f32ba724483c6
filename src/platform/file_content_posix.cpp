#include "platform/file_content.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/descriptor_posix.hpp"

namespace mg {
namespace {

// Two blocks stay in the processor's cache while they are compared, and come from the heap,
// which keeps them for the next file: blocks of a megabyte would be mapped afresh for each file
// and would cost more in page faults and cache misses than the reads themselves.
constexpr std::size_t block_size = std::size_t{32} * 1024;

// Reads up to `size` bytes, fewer only at the end of the file. Returns how many, -1 on failure.
ssize_t read_fully(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool write_fully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

#ifdef __linux__
// Lets the kernel copy without passing the bytes through this process. Returns false, having
// copied nothing, where the file systems cannot, so the caller copies by reading and writing.
bool copy_in_kernel(int from, int to, std::error_code& error) {
    bool copied_any = false;
    for (;;) {
        const ssize_t put = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (put > 0) {
            copied_any = true;
            continue;
        }
        if (put == 0) {
            // Some file systems report an empty file where they cannot copy at all.
            return copied_any;
        }
        if (errno == EINTR) {
            continue;
        }
        if (!copied_any && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                            errno == EOPNOTSUPP || errno == EBADF)) {
            return false;
        }
        error = last_errno_error();
        return true;
    }
}
#endif

// Copies what is left of `from` into `to` from both files' current offsets.
void copy_rest(int from, int to, std::error_code& error) {
#ifdef __linux__
    if (copy_in_kernel(from, to, error)) {
        return;
    }
#endif
    const std::unique_ptr<char[]> block(new char[block_size]);
    for (;;) {
        const ssize_t got = read_fully(from, block.get(), block_size);
        if (got < 0) {
            error = last_errno_error();
            return;
        }
        if (got > 0 && !write_fully(to, block.get(), static_cast<std::size_t>(got))) {
            error = last_errno_error();
            return;
        }
        if (static_cast<std::size_t>(got) < block_size) {
            return;
        }
    }
}

// Whether both files hold the same bytes from their starts on.
bool same_from_start(int one, int other, std::error_code& error) {
    if (::lseek(one, 0, SEEK_SET) != 0 || ::lseek(other, 0, SEEK_SET) != 0) {
        error = last_errno_error();
        return false;
    }
    const std::unique_ptr<char[]> first(new char[block_size]);
    const std::unique_ptr<char[]> second(new char[block_size]);
    for (;;) {
        const ssize_t got_one = read_fully(one, first.get(), block_size);
        const ssize_t got_other = got_one < 0 ? 0 : read_fully(other, second.get(), block_size);
        if (got_one < 0 || got_other < 0) {
            error = last_errno_error();
            return false;
        }
        if (got_one != got_other ||
            std::memcmp(first.get(), second.get(), static_cast<std::size_t>(got_one)) != 0) {
            return false;
        }
        if (static_cast<std::size_t>(got_one) < block_size) {
            return true;
        }
    }
}

}  // namespace

bool copy_and_compare_file(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::error_code& error) {
    error.clear();
    const Descriptor source(from, O_RDONLY, error);
    if (!source.is_open()) {
        return false;
    }
    Descriptor copy(to, O_RDWR | O_CREAT | O_TRUNC, error, 0600);
    if (!copy.is_open()) {
        return false;
    }
    copy_rest(source.get(), copy.get(), error);
#ifdef __linux__
    if (!error) {
        // The disk writes the copy while the second read goes on (see begin_flush).
        ::sync_file_range(copy.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#endif
    const bool same = !error && same_from_start(source.get(), copy.get(), error);
    copy.close(error);
    return same && !error;
}

void write_file_content(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error) {
    error.clear();
    Descriptor out(file, O_WRONLY | O_CREAT | O_TRUNC, error, 0666);
    if (!out.is_open()) {
        return;
    }
    if (!write_fully(out.get(), content.data(), content.size())) {
        error = last_errno_error();
        return;
    }
    out.close(error);
}

}  // namespace mg
