#pragma once

#include <stdexcept>
#include <string>

namespace mg {

// The launcher's one way to fail. The trace of calls is captured where the error is raised,
// so the error report can show how the launcher got there.
class LauncherError : public std::runtime_error {
  public:
    // `kind` names the failure in the report's one-line description ("FileNotFoundError").
    LauncherError(std::string kind, const std::string& message);
    explicit LauncherError(const std::string& message);

    const std::string& kind() const noexcept { return kind_; }
    const std::string& trace() const noexcept { return trace_; }

  private:
    std::string kind_;
    std::string trace_;
};

}  // namespace mg
