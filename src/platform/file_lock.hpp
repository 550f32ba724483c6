#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace mg {

// An exclusive lock on one file, kept by the system: it holds while this object lives and never
// outlives the process, however the process ends (quit, crash, kill), so a lock left by a program
// that is gone never refuses the next one. Other programs are only kept out if they ask for the
// same lock; the file's content is never read or written. The programs this process starts do
// not inherit it (POSIX: close-on-exec; Windows: a handle that is not inheritable).
class FileLock {
  public:
    FileLock() = default;  // holds nothing
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, none)) {}
    FileLock& operator=(FileLock&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, none);
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const noexcept { return handle_ != none; }

  private:
    friend FileLock try_lock_file(const std::filesystem::path& file, std::error_code& error);
    static constexpr std::intptr_t none = -1;
    explicit FileLock(std::intptr_t handle) noexcept : handle_(handle) {}
    // Gives the lock back and closes the file; afterwards holds nothing.
    void release() noexcept;

    std::intptr_t handle_ = none;  // POSIX: the file descriptor; Windows: the HANDLE
};

// Opens `file`, creating it empty when it is missing (never its folder; a file already there
// keeps its content and times), and asks once, without waiting, for its exclusive lock
// (POSIX: flock; Windows: LockFileEx).
// - Granted: returns the held lock, `error` clear.
// - Held elsewhere (another process, or another FileLock of this one): returns an empty lock,
//   `error` clear.
// - The file cannot be opened or the system cannot lock it: returns an empty lock, `error` set to
//   the system's code (POSIX: the errno; Windows: GetLastError, in the system category).
FileLock try_lock_file(const std::filesystem::path& file, std::error_code& error);

}  // namespace mg
