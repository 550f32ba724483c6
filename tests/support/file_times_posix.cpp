/*
 * Reads and writes file times with stat and utimensat, whose seconds and nanoseconds match
 * FileTime field for field, so no conversion is needed.
 */
#include "file_times.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mg::testing {

FileTimes file_times(const std::filesystem::path& path) {
    struct stat info {};
    // A failure is recorded without throwing, so the function still returns to the test.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {{info.st_atim.tv_sec, info.st_atim.tv_nsec},
            {info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}

void set_file_times(const std::filesystem::path& path, const FileTimes& times) {
    const struct timespec both[2] = {{times.access.seconds, times.access.nanoseconds},
                                     {times.modification.seconds, times.modification.nanoseconds}};
    // Flag 0 follows a link and sets the times of its target.
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), both, 0), 0) << path;
}

void set_modification_time(const std::filesystem::path& path,
                           std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
}

FileTime as_kept(FileTime time) {
    return time;
}

}  // namespace mg::testing
