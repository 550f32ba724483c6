/*
 * Gives each failure kind a fixed text name and builds the launcher's exception, which records its
 * call stack while it is being constructed. Both constructors end in the two-argument one, so a
 * failure of the general kind carries a stack as well.
 */
#include "core/error.hpp"

#include "platform/stacktrace.hpp"

namespace mg {

std::string_view error_kind_name(ErrorKind kind) noexcept {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added without a name.
    switch (kind) {
        case ErrorKind::general:
            return "LauncherError";
        case ErrorKind::file_not_found:
            return "FileNotFoundError";
        case ErrorKind::file_exists:
            return "FileExistsError";
        case ErrorKind::permission:
            return "PermissionError";
        case ErrorKind::not_a_directory:
            return "NotADirectoryError";
        case ErrorKind::is_a_directory:
            return "IsADirectoryError";
        case ErrorKind::os:
            return "OSError";
        case ErrorKind::environment:
            return "EnvironmentError";
        case ErrorKind::value:
            return "ValueError";
        case ErrorKind::attribute:
            return "AttributeError";
        case ErrorKind::copy:
            return "CopyError";
        case ErrorKind::download:
            return "DownloadError";
        case ErrorKind::bad_zip_file:
            return "BadZipFile";
        case ErrorKind::unsafe_archive:
            return "UnsafeArchiveError";
        case ErrorKind::json_decode:
            return "JSONDecodeError";
        case ErrorKind::no_section:
            return "NoSectionError";
        case ErrorKind::no_option:
            return "NoOptionError";
        case ErrorKind::duplicate_section:
            return "DuplicateSectionError";
        case ErrorKind::duplicate_option:
            return "DuplicateOptionError";
        case ErrorKind::parsing:
            return "ParsingError";
        case ErrorKind::missing_section_header:
            return "MissingSectionHeaderError";
        case ErrorKind::timeout:
            return "TimeoutError";
        case ErrorKind::connection:
            return "ConnectionError";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it then reads
    // like the general kind.
    return "LauncherError";
}

// The message goes to std::runtime_error unchanged, so what() returns it without the kind's name.
LauncherError::LauncherError(ErrorKind kind, const std::string& message)
    : std::runtime_error(message), kind_(kind), frames_(capture_stack_frames(1)) {}

LauncherError::LauncherError(const std::string& message)
    : LauncherError(ErrorKind::general, message) {}

}  // namespace mg
