#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace mg::testing {

// A file system of a chosen size of its own, mounted on an empty folder for as long as the
// object lives, so that a test can run a disk full for real. POSIX: a tmpfs, which needs the
// right to mount (root, or a user namespace that grants it); Windows has no such thing a test
// can make. Check unavailable() first.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Why no such file system could be made, "" when it was.
    const std::string& unavailable() const { return unavailable_; }
    // Gives it a new size, keeping what it holds; a failure fails the calling test.
    void resize(std::size_t bytes);

  private:
    std::filesystem::path folder_;
    std::string unavailable_;
};

}  // namespace mg::testing
