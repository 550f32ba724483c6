#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/console.hpp"

namespace mg::testing {

// Collects the console lines the launcher prints while it lives.
class ConsoleCapture {
  public:
    ConsoleCapture() : redirect_(buffer_) {}
    std::vector<std::string> lines() const;
    std::string text() const { return buffer_.str(); }

  private:
    std::ostringstream buffer_;
    ConsoleRedirect redirect_;
};

}  // namespace mg::testing
