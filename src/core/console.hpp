#pragma once

#include <iosfwd>
#include <string_view>

namespace mg {

// One console line on standard output, flushed at once so a reader sees it as it happens.
// Safe to call from any thread; lines never interleave.
void console_line(std::string_view text);

// One line on the error output (worker and sound failures, with their trace).
void console_error(std::string_view text);

// Sends console lines to `sink` instead of standard output until the returned guard ends.
// Tests use it to read what the launcher prints.
class ConsoleRedirect {
  public:
    explicit ConsoleRedirect(std::ostream& sink);
    ~ConsoleRedirect();
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

  private:
    std::ostream* previous_;
};

}  // namespace mg
