#pragma once

#include <filesystem>
#include <string>

namespace mg::testing {

// The system drive (SystemDrive) a test hands to a launcher or game it starts, or to start-up in
// its own process, standing for the folder `folder`. On POSIX, where the launcher takes a folder
// there, it is `folder` itself. On Windows it must be a drive letter: on Windows a free letter is
// mapped to `folder` for the life of this object; under Wine, which gives every new process the
// prefix's own SystemDrive whatever its parent says, it is the prefix's drive (the suite's
// throw-away prefix), whose live save folder of the login user is removed at the start and end.
class TestSystemDrive {
  public:
    explicit TestSystemDrive(const std::filesystem::path& folder);
    ~TestSystemDrive();
    TestSystemDrive(const TestSystemDrive&) = delete;
    TestSystemDrive& operator=(const TestSystemDrive&) = delete;

    const std::string& drive() const { return drive_; }

  private:
    std::string drive_;
    std::filesystem::path mapped_folder_;  // on Windows, the folder its letter stands for
};

}  // namespace mg::testing
