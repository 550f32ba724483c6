#include "platform/file_attributes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "core/file_system.hpp"

namespace mg {

void copy_times_and_read_only(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot read times", from);
    }
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot set times", to);
    }
    if (::chmod(to.c_str(), source.st_mode & 0777) != 0) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot set mode", to);
    }
}

void apply_stored_permissions(const std::filesystem::path& to, unsigned mode) {
    if (::chmod(to.c_str(), static_cast<mode_t>(mode & 0777)) != 0) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot set mode", to);
    }
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".partial-" +
                             std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

}  // namespace mg
