/*
 * Copies a file that may be changing, by repeating wait, look, copy and compare until one round
 * finds the source unchanged. Each round is judged against a baseline look; when the source
 * differs, the copy is removed and the newer look becomes the next baseline. A source that
 * disappears ends the loop as an outcome of its own, while other errors are thrown.
 */
#include "core/whole_file_copy.hpp"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "platform/file_content.hpp"

namespace mg {
namespace {

bool source_vanished(std::error_code error, const fs::path& source) {
    return error == std::errc::no_such_file_or_directory && is_vanished_entry(source);
}

// The quick look at `source`; none when it vanished.
std::optional<QuickLook> look_unless_vanished(const fs::path& source) {
    try {
        return quick_look(source);
    } catch (const LauncherError& failure) {
        // A link to nothing also reports file_not_found, but is still there as an entry, so its
        // failure is passed on.
        if (failure.kind() == ErrorKind::file_not_found && is_vanished_entry(source)) {
            return std::nullopt;
        }
        throw;
    }
}

struct Try {
    std::optional<QuickLook> last_look;  // none when the source vanished
    bool whole = false;
};

// One copy and its checks, once the source has been quiet long enough.
Try copy_once(const fs::path& source, const fs::path& copy, const fs::path& target,
              const QuickLook& before) {
    std::error_code error;
    const bool same = copy_and_compare_file(source, copy, error);
    if (error) {
        if (source_vanished(error, source)) {
            // An empty look is how the caller learns that the source vanished.
            return {};
        }
        raise_file_error(error, "cannot copy", source, target);
    }
    // Taken after the comparison, so a write during either read shows up against `before`.
    Try result{look_unless_vanished(source)};
    result.whole = same && result.last_look && unchanged_between(before, *result.last_look);
    return result;
}

}  // namespace

bool is_vanished_entry(const fs::path& entry) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link is still seen as one. A missing
    // entry or a new regular file under the name both count as vanished.
    return !fs::is_symlink(fs::symlink_status(entry, error));
}

std::chrono::nanoseconds quiet_span() {
    // With ticks of 4 ms the minimum of 20 ms wins; with ticks of 16 ms the span is 32 ms.
    return std::max<std::chrono::nanoseconds>(2 * file_time_granularity(), shortest_quiet_span);
}

std::chrono::nanoseconds time_until_quiet(const FileStamp& stamp) {
    const std::chrono::nanoseconds quiet = quiet_span();
    const std::chrono::nanoseconds age = modification_age(stamp);
    // With a span of 20 ms, an age of 5 ms waits 15 ms and a stamp 5 ms ahead waits 25 ms, while
    // one 30 ms ahead does not wait.
    if (age > quiet || age < -quiet) {
        return std::chrono::nanoseconds::zero();
    }
    return quiet - age;
}

WholeCopyResult copy_whole_file(const fs::path& source, const fs::path& copy,
                                const fs::path& target, QuickLook first_look) {
    const auto remove_copy = [&] {
        std::error_code ignored;
        fs::remove(copy, ignored);
    };
    QuickLook before = first_look;
    for (int tries = 1;; ++tries) {
        // Without a wait no new look is taken, and the test below passes at once; a change since
        // `before` is then caught by the look after the copy.
        std::optional<QuickLook> now = before;
        if (const auto wait = time_until_quiet(before.stamp); wait.count() > 0) {
            std::this_thread::sleep_for(wait);
            now = look_unless_vanished(source);
        }
        if (!now) {
            remove_copy();
            return {WholeCopy::vanished, {}};
        }
        if (unchanged_between(before, *now)) {
            before = *now;
            const Try attempt = copy_once(source, copy, target, before);
            if (attempt.whole) {
                return {WholeCopy::copied, before};
            }
            if (!attempt.last_look) {
                remove_copy();
                return {WholeCopy::vanished, {}};
            }
            now = attempt.last_look;
        }
        // Written while it was waited for or copied: the copy may hold part of each version.
        remove_copy();
        // A change noticed during the wait uses up a try as well, so a file written constantly
        // cannot hold the loop forever.
        if (tries == copy_tries) {
            return {WholeCopy::still_changing, {}};
        }
        before = *now;
    }
}

}  // namespace mg
