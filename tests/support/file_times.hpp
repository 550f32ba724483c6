#pragma once

#include <cstdint>
#include <filesystem>

namespace mg::testing {

// A time of a file as seconds since 1970 and the nanoseconds within that second.
struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileTime&) const = default;
};

struct FileTimes {
    FileTime access;
    FileTime modification;
};

// Both follow links and work on files and folders; failures fail the calling test.
FileTimes file_times(const std::filesystem::path& path);
void set_file_times(const std::filesystem::path& path, const FileTimes& times);

// Sets the modification time (the access time stays) to the system's full precision; the
// standard library rounds it to whole seconds on Windows and cannot reach folders there.
void set_modification_time(const std::filesystem::path& path, std::filesystem::file_time_type time);

// `time` in whole microseconds: kept exactly by both systems.
std::filesystem::file_time_type whole_microseconds(std::filesystem::file_time_type time);

// `time` as the system keeps it: Windows counts file times in steps of 100 ns, Linux in
// nanoseconds.
FileTime as_kept(FileTime time);

}  // namespace mg::testing
