#include "platform/durable_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/file_system.hpp"

namespace mg {
namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

// An open descriptor closed on every path out.
class Descriptor {
  public:
    Descriptor(const std::filesystem::path& path, int flags, const char* action) {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd_ < 0) {
            raise_file_error(last_error(), action, path);
        }
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_ = -1;
};

}  // namespace

void begin_flush(const std::filesystem::path& file) {
#ifdef __linux__
    const Descriptor descriptor(file, O_RDONLY, "cannot flush");
    // Only a head start: a failure here shows again, and is raised, in flush_file.
    ::sync_file_range(descriptor.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

void flush_file(const std::filesystem::path& file) {
    const Descriptor descriptor(file, O_RDONLY, "cannot flush");
    if (::fdatasync(descriptor.get()) != 0) {
        raise_file_error(last_error(), "cannot flush", file);
    }
}

void flush_folder(const std::filesystem::path& folder) {
    const Descriptor descriptor(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY,
                                "cannot flush folder");
    if (::fsync(descriptor.get()) != 0) {
        raise_file_error(last_error(), "cannot flush folder", folder);
    }
}

void rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        raise_file_error(last_error(), "cannot replace", to);
    }
}

}  // namespace mg
