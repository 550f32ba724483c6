#include "core/error.hpp"

#include "platform/stacktrace.hpp"

namespace mg {

LauncherError::LauncherError(std::string kind, const std::string& message)
    : std::runtime_error(message), kind_(std::move(kind)), trace_(capture_stacktrace(1)) {}

LauncherError::LauncherError(const std::string& message)
    : LauncherError("LauncherError", message) {}

}  // namespace mg
