#include "core/rclone.hpp"

#include <algorithm>
#include <utility>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/trim.hpp"
#include "platform/program_run.hpp"

namespace mg {

namespace {

constexpr std::string_view blanks = " \t\r\n";
// A remote longer than this is no remote anyone typed.
constexpr std::size_t remote_max_bytes = 4096;

// The last line rclone wrote on its error output that says something, with the remote's own
// text taken out: it is what the player needs to see of a failure.
std::string last_error_line(const std::string& error_output, const std::string& remote) {
    std::string line;
    std::size_t start = 0;
    while (start < error_output.size()) {
        auto end = error_output.find('\n', start);
        if (end == std::string::npos) {
            end = error_output.size();
        }
        const auto trimmed =
            trim(std::string_view(error_output).substr(start, end - start), blanks);
        if (!trimmed.empty()) {
            line = std::string(trimmed);
        }
        start = end + 1;
    }
    if (!remote.empty()) {
        for (auto at = line.find(remote); at != std::string::npos; at = line.find(remote, at + 8)) {
            line.replace(at, remote.size(), "<remote>");
        }
    }
    constexpr std::size_t shown = 400;
    if (line.size() > shown) {
        line = line.substr(0, shown) + "...";
    }
    return line.empty() ? std::string("no message") : line;
}

}  // namespace

std::optional<std::string> chosen_cloud_remote(const std::string& setting,
                                               const std::filesystem::path& launcher_folder) {
    std::string remote = setting;
    if (remote.empty()) {
        const auto file = launcher_folder / cloud_remote_file_name;
        if (!is_file(file)) {
            return std::nullopt;
        }
        const auto text = read_file_at_most(file, remote_max_bytes);
        if (!text) {
            throw LauncherError(ErrorKind::value, std::string(cloud_remote_file_name) +
                                                      " is too long to name a remote");
        }
        std::size_t start = 0;
        while (start <= text->size() && remote.empty()) {
            auto end = text->find('\n', start);
            if (end == std::string::npos) {
                end = text->size();
            }
            remote = std::string(trim(std::string_view(*text).substr(start, end - start), blanks));
            start = end + 1;
        }
        if (remote.empty()) {
            return std::nullopt;
        }
    }
    const bool control = std::any_of(remote.begin(), remote.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || remote.front() == '-' || remote.size() > remote_max_bytes) {
        throw LauncherError(ErrorKind::value,
                            "the cloud remote must not start with '-' nor hold control characters");
    }
    return remote;
}

std::string remote_path(const std::string& remote, const std::string& inside) {
    if (remote.empty() || remote.back() == '/' || remote.back() == ':') {
        return remote + inside;
    }
    return remote + "/" + inside;
}

Rclone::Rclone(std::string program, std::string remote)
    : program_(std::move(program)), remote_(std::move(remote)) {}

std::string Rclone::run(const std::vector<std::string>& arguments) const {
    auto output = run_checked(arguments, false);
    return output ? *output : std::string();
}

std::optional<std::string> Rclone::run_listing(const std::vector<std::string>& arguments) const {
    return run_checked(arguments, true);
}

std::optional<std::string> Rclone::run_checked(const std::vector<std::string>& arguments,
                                               bool missing_folder_is_none) const {
    // rclone's status for "directory not found".
    constexpr int missing_folder_status = 3;
    // One try, and short waits for a connection: offline or on a dead remote a failure should
    // cost seconds, not rclone's minutes of retries, since the next action starts where this one
    // stopped. An idle minute still lets a slow remote finish taking a large file.
    std::vector<std::string> with_limits{"--retries",    "1",   "--low-level-retries", "2",
                                         "--contimeout", "15s", "--timeout",           "1m"};
    with_limits.insert(with_limits.end(), arguments.begin(), arguments.end());
    const ProgramRun run = run_program(program_, with_limits);
    if (run.start_error) {
        throw LauncherError(
            ErrorKind::file_not_found,
            "cannot run rclone " + quoted_name(program_) + ": " + run.start_error.message());
    }
    if (missing_folder_is_none && run.exit_code == missing_folder_status) {
        return std::nullopt;
    }
    if (run.exit_code != 0) {
        const std::string command = arguments.empty() ? std::string() : arguments.front() + " ";
        throw LauncherError(ErrorKind::connection, "rclone " + command + "failed with status " +
                                                       std::to_string(run.exit_code) + ": " +
                                                       last_error_line(run.error_output, remote_));
    }
    return run.output;
}

}  // namespace mg
