#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/stacktrace.hpp"

namespace mg {

// What kind of failure a LauncherError is. Code decides on the kind; the error report shows
// its name (error_kind_name).
enum class ErrorKind {
    general,
    file_not_found,
    file_exists,
    permission,
    not_a_directory,
    is_a_directory,
    os,
    environment,
    value,
    attribute,
    copy,
    download,
    bad_zip_file,
    unsafe_archive,
    json_decode,
    no_section,
    no_option,
    duplicate_section,
    duplicate_option,
    parsing,
    missing_section_header,
    timeout,
    connection,
};

// The kind's name as the error report shows it: "FileNotFoundError" for file_not_found.
std::string_view error_kind_name(ErrorKind kind) noexcept;

// The launcher's one way to fail. The calls that led to it are captured where the error is
// raised, so the error report can show how the launcher got there; their names are looked up
// only when the trace is asked for.
class LauncherError : public std::runtime_error {
  public:
    LauncherError(ErrorKind kind, const std::string& message);
    // A failure of the general kind.
    explicit LauncherError(const std::string& message);

    ErrorKind kind() const noexcept { return kind_; }
    std::string trace() const { return describe_stack_frames(frames_); }

  private:
    ErrorKind kind_;
    StackFrames frames_;
};

}  // namespace mg
