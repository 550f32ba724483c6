/*
 * Carries a file's times and read-only flag from one file to another through a FileStamp, and
 * measures ages by the system clock. A time is one 64-bit count of 100 ns ticks, so the fraction
 * fields stay zero and are not read back. FILETIME splits that count into two 32-bit halves, which
 * are joined on reading and split again on writing. Applying a stamp lifts the target's read-only
 * flag for a while, so its steps must keep their order.
 */
#include "platform/file_attributes.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

namespace mg {
namespace {

// Must be called before another system call can replace the thread's last error code.
std::error_code last_error() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace

FileStamp read_stamp(const std::filesystem::path& from, std::error_code& error) {
    error.clear();
    WIN32_FILE_ATTRIBUTE_DATA source{};
    if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &source)) {
        error = last_error();
        return {};
    }
    auto ticks = [](const FILETIME& time) {
        // The high half is widened before the shift, which would not fit in 32 bits: high 1 and
        // low 2 give 4294967298.
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                         time.dwLowDateTime);
    };
    return {ticks(source.ftLastAccessTime), 0, ticks(source.ftLastWriteTime), 0,
            static_cast<std::uint32_t>(source.dwFileAttributes & FILE_ATTRIBUTE_READONLY)};
}

std::filesystem::file_time_type modification_time_of(const FileStamp& stamp) {
    using namespace std::chrono;
    // FILETIME counts 100 ns ticks since 1601-01-01.
    constexpr std::int64_t ticks_1601_to_1970 = 116444736000000000;
    using ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Moves the start of the count to 1970: 116444736010000000 leaves 10,000,000 ticks, one second
    // after it.
    const sys_time<ticks> since_1970{ticks(stamp.modification_time - ticks_1601_to_1970)};
    return time_point_cast<std::filesystem::file_time_type::duration>(
        file_clock::from_sys(since_1970));
}

std::chrono::nanoseconds file_time_granularity() {
    DWORD adjustment = 0;
    DWORD increment = 0;
    BOOL disabled = FALSE;
    if (GetSystemTimeAdjustment(&adjustment, &increment, &disabled) && increment > 0) {
        // The increment is in 100 ns units: 156250 gives 15,625,000 ns, or 15.625 ms.
        return std::chrono::nanoseconds(static_cast<std::int64_t>(increment) * 100);
    }
    return std::chrono::microseconds(15625);  // the default tick, 64 times a second
}

std::chrono::nanoseconds modification_age(const FileStamp& stamp) {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    // Subtracts before scaling, because a present-day tick count times 100 would overflow 64 bits;
    // a difference of up to about 292 years fits.
    return std::chrono::nanoseconds((ticks - stamp.modification_time) * 100);
}

void apply_stamp(const std::filesystem::path& to, const FileStamp& stamp, std::error_code& error,
                 StampPart& failed_part) {
    error.clear();
    auto file_time = [](std::int64_t ticks) {
        FILETIME time{};
        time.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
        time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
        return time;
    };
    // Read before anything changes: these attributes tell a folder from a file and are the base
    // for the final ones.
    const DWORD target_attributes = GetFileAttributesW(to.c_str());
    if (target_attributes == INVALID_FILE_ATTRIBUTES) {
        error = last_error();
        failed_part = StampPart::times;
        return;
    }
    const bool is_folder = (target_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A read-only file refuses new times: clear the flag first, set it last.
    SetFileAttributesW(to.c_str(),
                       target_attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // FILE_WRITE_ATTRIBUTES is all that SetFileTime needs, so no access to the content is asked
    // for. CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE handle = CreateFileW(to.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, is_folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = last_error();
        failed_part = StampPart::times;
        return;
    }
    const FILETIME access = file_time(stamp.access_time);
    const FILETIME modification = file_time(stamp.modification_time);
    // The null argument leaves the creation time as it is.
    const BOOL set = SetFileTime(handle, nullptr, &access, &modification);
    CloseHandle(handle);
    if (!set) {
        error = last_error();
        failed_part = StampPart::times;
        return;
    }
    // Only the read-only bit comes from the stamp; the target keeps its others. A hidden,
    // read-only target (0x3) with a stamp of 0 ends as hidden only (0x2).
    DWORD attributes = target_attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    attributes |= stamp.attributes & FILE_ATTRIBUTE_READONLY;
    if (!SetFileAttributesW(to.c_str(), attributes)) {
        error = last_error();
        failed_part = StampPart::read_only_flag;
    }
}

void apply_stored_permissions(const std::filesystem::path&, unsigned, std::error_code& error) {
    // Still clears `error`, so that a code left from an earlier call is not taken for a failure
    // here.
    error.clear();
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // Built as a wide string, the native form of a path on Windows. The process id and the atomic
    // counter together keep names apart between running processes and between threads.
    const std::wstring name = L".mg.partial-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++);
    return target.parent_path() / name;
}

}  // namespace mg
