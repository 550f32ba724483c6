/*
 * Splits a copy of the captured text at its newlines; a last line without one still counts.
 */
#include "console_capture.hpp"

namespace mg::testing {

std::vector<std::string> ConsoleCapture::lines() const {
    std::vector<std::string> result;
    std::istringstream in(buffer_.str());
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

}  // namespace mg::testing
