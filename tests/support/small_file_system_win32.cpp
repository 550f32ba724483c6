/*
 * Makes no file system: the constructor just stores the reason, which a test can read to skip
 * itself.
 */
#include "small_file_system.hpp"

#include <gtest/gtest.h>

namespace mg::testing {

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::size_t)
    : folder_(folder),
      unavailable_(
          "a file system of a chosen size needs a mount, which a Windows test cannot make "
          "(a virtual disk needs an administrator)") {}

SmallFileSystem::~SmallFileSystem() = default;

// A test that gets here did not heed unavailable(), so it fails.
void SmallFileSystem::resize(std::size_t) {
    ADD_FAILURE() << "no small file system to resize";
}

}  // namespace mg::testing
