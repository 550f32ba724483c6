/*
 * Converts between FILETIME, which counts 100 ns steps, and FileTime, and reads or writes file
 * times in that form. A change of the modification time alone still passes through a read and a
 * write of both times.
 */
#include "file_times.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>

namespace mg::testing {
namespace {

// FILETIME counts 100 ns steps since 1601; 1970 is this many steps later.
constexpr std::int64_t kStepsTo1970 = 116444736000000000LL;
constexpr std::int64_t kStepsPerSecond = 10000000;

FileTime from_filetime(const FILETIME& time) {
    // The two halves are joined unsigned, then shifted to 1970. 10000005 steps after 1970 become 1
    // second and 500 ns.
    const std::int64_t steps =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime) -
        kStepsTo1970;
    return {steps / kStepsPerSecond, (steps % kStepsPerSecond) * 100};
}

FILETIME to_filetime(const FileTime& time) {
    // The division drops what is below one step: 250 ns become 2 steps.
    const auto steps = static_cast<std::uint64_t>(time.seconds * kStepsPerSecond +
                                                  time.nanoseconds / 100 + kStepsTo1970);
    return {static_cast<DWORD>(steps & 0xffffffffu), static_cast<DWORD>(steps >> 32)};
}

}  // namespace

FileTimes file_times(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return {from_filetime(data.ftLastAccessTime), from_filetime(data.ftLastWriteTime)};
}

void set_file_times(const std::filesystem::path& path, const FileTimes& times) {
    // Backup semantics: folders open too. Only the attribute-writing right is asked for, so
    // read-only files take new times as well.
    HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // ASSERT leaves the function here, so an invalid handle is neither used nor closed.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
    const FILETIME access = to_filetime(times.access);
    const FILETIME modification = to_filetime(times.modification);
    // The null argument leaves the creation time alone. EXPECT lets a failure go on to
    // CloseHandle.
    EXPECT_TRUE(SetFileTime(handle, nullptr, &access, &modification)) << path;
    CloseHandle(handle);
}

void set_modification_time(const std::filesystem::path& path,
                           std::filesystem::file_time_type time) {
    using namespace std::chrono;
    const auto since_1970 =
        duration_cast<nanoseconds>(file_clock::to_sys(time).time_since_epoch()).count();
    // set_file_times writes both times, so the current access time is read first and written back.
    FileTimes times = file_times(path);
    times.modification = {since_1970 / 1000000000, since_1970 % 1000000000};
    set_file_times(path, times);
}

FileTime as_kept(FileTime time) {
    // Cuts to whole steps just as to_filetime does: 1234 ns become 1200.
    return {time.seconds, time.nanoseconds / 100 * 100};
}

}  // namespace mg::testing
