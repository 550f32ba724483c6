/*
 * Mounts a tmpfs of the given size on a folder and detaches it at the end. A failed mount does not
 * throw but leaves its reason in a string, which is also what tells the destructor whether there
 * is a mount to undo.
 */
#include "small_file_system.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace mg::testing {
namespace {

std::string size_option(std::size_t bytes) {
    return "size=" + std::to_string(bytes);
}

}  // namespace

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes)
    : folder_(folder) {
    std::filesystem::create_directories(folder_);
    if (::mount("mossgrove-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                size_option(bytes).c_str()) != 0) {
        unavailable_ = std::string("cannot mount a small tmpfs for the test (") +
                       std::strerror(errno) + "): it needs the right to mount file systems";
    }
}

SmallFileSystem::~SmallFileSystem() {
    // Without this check a failed mount could lead to detaching something else mounted there.
    if (unavailable_.empty()) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}

void SmallFileSystem::resize(std::size_t bytes) {
    // A remount changes the existing mount, so its files stay; the flags are repeated to keep them
    // in force.
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                size_option(bytes).c_str()) != 0) {
        ADD_FAILURE() << "cannot resize the tmpfs at " << folder_ << ": " << std::strerror(errno);
    }
}

}  // namespace mg::testing
