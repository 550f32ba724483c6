#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace mg {

// The access and modification times and the read-only flag of a file or folder (on POSIX the
// permission bits stand for that flag), in the system's own units.
struct FileStamp {
    std::int64_t access_time = 0;
    std::int64_t access_fraction = 0;
    std::int64_t modification_time = 0;
    std::int64_t modification_fraction = 0;
    std::uint32_t attributes = 0;
};

// The part of a stamp that apply_stamp could not set.
enum class StampPart {
    times,            // the access and modification times
    permission_bits,  // POSIX: the permission bits
    read_only_flag,   // Windows: the read-only flag
};

// Both follow links. Each clears `error` on success and sets it to the system's code on failure;
// core/file_attributes.hpp gives the throwing forms. Read the stamp before reading the content:
// reading a file may move its access time. A failed read returns an empty stamp.
FileStamp read_stamp(const std::filesystem::path& from, std::error_code& error);
// Sets the times first and the read-only flag (POSIX: the permission bits) last. On failure
// `failed_part` says what it could not set; what was set before stays set (Windows may leave
// the read-only flag lifted).
void apply_stamp(const std::filesystem::path& to, const FileStamp& stamp, std::error_code& error,
                 StampPart& failed_part);

// The stamp's modification time as the standard library's file time, to the full precision the
// system keeps (the standard library's own reading rounds to whole seconds on some systems).
std::filesystem::file_time_type modification_time_of(const FileStamp& stamp);

// How coarse the clock is that stamps a write's modification time: a write takes the time of
// the clock's last tick, so writes within one tick may leave the same time (POSIX: the
// resolution of the coarse real-time clock the kernel stamps with; Windows: the interval at
// which the system time moves). Always more than zero.
std::chrono::nanoseconds file_time_granularity();

// How long ago `stamp`'s modification time lies by the system's clock; negative when it lies
// in the future.
std::chrono::nanoseconds modification_age(const FileStamp& stamp);

// Gives `to` the permission bits an archive stored for a file, without setuid, setgid or sticky
// bits; `error` as above. Does nothing where files carry no such bits.
void apply_stored_permissions(const std::filesystem::path& to, unsigned mode,
                              std::error_code& error);

// A name for a temporary file beside `target`, unique within this process and hidden from
// plain listings, so that it can be renamed over the target once complete. The name is short
// whatever the target's name: ".mg.partial-<process>-<count>" (see is_temporary_name).
std::filesystem::path temporary_sibling(const std::filesystem::path& target);

}  // namespace mg
