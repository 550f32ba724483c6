/*
 * Carries a file's times and permission bits from one file to another through a FileStamp, and
 * measures ages against the clock that file times follow. Each time is kept as whole seconds since
 * 1970 plus a nanosecond part, and the two are joined only when a duration or time point is asked
 * for. A stamp comes from stat and goes back through utimensat and chmod, which all follow links.
 * The temporary names share one counter for the whole process.
 */
#include "platform/file_attributes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

namespace mg {

namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

}  // namespace

FileStamp read_stamp(const std::filesystem::path& from, std::error_code& error) {
    error.clear();
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0) {
        error = last_error();
        return {};
    }
    // The mask drops the file type and the setuid, setgid and sticky bits: a mode of 0100644 is
    // kept as 0644.
    return {source.st_atim.tv_sec, source.st_atim.tv_nsec, source.st_mtim.tv_sec,
            source.st_mtim.tv_nsec, static_cast<std::uint32_t>(source.st_mode & 0777)};
}

std::filesystem::file_time_type modification_time_of(const FileStamp& stamp) {
    using namespace std::chrono;
    // The nanosecond part counts forward even before 1970: -1 s with 750,000,000 ns is a quarter
    // of a second before it.
    const sys_time<nanoseconds> since_1970{seconds(stamp.modification_time) +
                                           nanoseconds(stamp.modification_fraction)};
    return time_point_cast<std::filesystem::file_time_type::duration>(
        file_clock::from_sys(since_1970));
}

std::chrono::nanoseconds file_time_granularity() {
#ifdef CLOCK_REALTIME_COARSE
    struct timespec resolution {};
    // A resolution of zero is treated like a failed call, so that the result stays above zero.
    if (::clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 &&
        (resolution.tv_sec > 0 || resolution.tv_nsec > 0)) {
        return std::chrono::seconds(resolution.tv_sec) +
               std::chrono::nanoseconds(resolution.tv_nsec);
    }
#endif
    return std::chrono::milliseconds(10);  // the tick of the coarsest common kernels (100 Hz)
}

std::chrono::nanoseconds modification_age(const FileStamp& stamp) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond difference may be negative and the sum still holds: from 99 s 900,000,000 ns
    // to 100 s 200,000,000 ns is 1 s less 700,000,000 ns, 300 ms.
    return std::chrono::seconds(now.tv_sec - stamp.modification_time) +
           std::chrono::nanoseconds(now.tv_nsec - stamp.modification_fraction);
}

void apply_stamp(const std::filesystem::path& to, const FileStamp& stamp, std::error_code& error,
                 StampPart& failed_part) {
    error.clear();
    struct timespec times[2] = {};
    // utimensat takes the access time first and the modification time second.
    times[0].tv_sec = static_cast<time_t>(stamp.access_time);
    times[0].tv_nsec = static_cast<long>(stamp.access_fraction);
    times[1].tv_sec = static_cast<time_t>(stamp.modification_time);
    times[1].tv_nsec = static_cast<long>(stamp.modification_fraction);
    if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) {
        error = last_error();
        failed_part = StampPart::times;
        return;
    }
    // chmod moves only the inode's change time, so the times set above stay as they are.
    if (::chmod(to.c_str(), static_cast<mode_t>(stamp.attributes)) != 0) {
        error = last_error();
        failed_part = StampPart::permission_bits;
    }
}

void apply_stored_permissions(const std::filesystem::path& to, unsigned mode,
                              std::error_code& error) {
    error.clear();
    // chmod is not narrowed by the umask, so the file gets just these bits: 04755 becomes 0755.
    if (::chmod(to.c_str(), static_cast<mode_t>(mode & 0777)) != 0) {
        error = last_error();
    }
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // The atomic increment gives threads different numbers, and the process id keeps running
    // processes apart. In process 4711 the third call for "saves/a.dat" returns
    // "saves/.mg.partial-4711-2"; no file is created here.
    const std::string name =
        ".mg.partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

}  // namespace mg
