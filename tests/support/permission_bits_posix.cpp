/*
 * Reads a file's permission bits through stat, which follows links.
 */
#include "permission_bits.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace mg::testing {

unsigned permission_bits(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        ADD_FAILURE() << "cannot read the mode of " << file << ": " << std::strerror(errno);
        return 0;
    }
    // The mask drops the file type: 0100644 becomes 0644.
    return info.st_mode & 07777;
}

}  // namespace mg::testing
