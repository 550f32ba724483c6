/*
 * Stands a plain folder in for the system drive, path unchanged.
 */
#include "test_system_drive.hpp"

namespace mg::testing {

TestSystemDrive::TestSystemDrive(const std::filesystem::path& folder) : drive_(folder.string()) {}

TestSystemDrive::~TestSystemDrive() = default;

}  // namespace mg::testing
