/*
 * Holds what starting and reading the launcher share on both platforms: placing the program,
 * choosing its environment and cutting its output into lines. wait_for_line() draws raw chunks
 * from the platform's read_more() and keeps finished lines in lines_.
 */
#include "running_launcher.hpp"

#include <algorithm>
#include <cstdlib>

namespace mg::testing {

namespace fs = std::filesystem;

void place_launcher_program(const fs::path& folder) {
    const fs::path program = folder / fs::path(MG_LAUNCHER_EXE).filename();
    if (!fs::exists(program)) {
        fs::copy_file(MG_LAUNCHER_EXE, program);
    }
}

std::vector<std::pair<std::string, std::string>> launcher_environment(
    const std::string& system_drive) {
    // The platform the test binary itself uses (the offscreen one, or Windows' own under Wine).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return {{"QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen"},
            {"SystemDrive", system_drive},
            {"MOSSGROVE_UPDATE_TAGS_URL", "https://127.0.0.1:1/tags"}};
}

bool RunningLauncher::wait_for_line(const std::string& line,
                                    std::chrono::milliseconds quiet_limit) {
    for (;;) {
        // The search covers lines read by earlier calls too, so a line that was already printed is
        // found without reading.
        if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) {
            return true;
        }
        if (!output_open_) {
            return false;
        }
        const std::string more = read_more(quiet_limit);
        // The loop goes round once more to search the lines, then returns false. Text without a
        // line end stays in pending_ and is never matched.
        if (more.empty()) {
            output_open_ = false;
            continue;
        }
        // A chunk may end inside a line: "rea" followed by "dy\r\n" yields the one line "ready".
        pending_ += more;
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            std::string complete = pending_.substr(0, end);
            // A Windows console program ends its lines with "\r\n".
            if (!complete.empty() && complete.back() == '\r') {
                complete.pop_back();
            }
            lines_.push_back(std::move(complete));
            pending_.erase(0, end + 1);
        }
    }
}

}  // namespace mg::testing
