#include "core/rclone.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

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

// A line of rclone's JSON log (--use-json-log) as an object; null for any other line.
nlohmann::json json_log_entry(std::string_view line) {
    if (line.empty() || line.front() != '{') {
        return nullptr;
    }
    auto entry = nlohmann::json::parse(line, nullptr, false);
    return entry.is_object() ? entry : nlohmann::json(nullptr);
}

// What a line of the error output says: a JSON log entry's message, on one line, or nothing
// for its statistics; any other line as it is.
std::string said_by(std::string_view line) {
    const auto entry = json_log_entry(line);
    if (entry.is_null()) {
        return std::string(line);
    }
    const auto message = entry.find("msg");
    if (entry.contains("stats") || message == entry.end() || !message->is_string()) {
        return {};
    }
    std::string text = message->get<std::string>();
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// The statistics in a line of rclone's JSON log, if it holds them.
std::optional<RcloneProgress> progress_in(std::string_view line) {
    const auto entry = json_log_entry(line);
    const auto stats = entry.is_object() ? entry.find("stats") : entry.end();
    if (entry.is_null() || stats == entry.end() || !stats->is_object()) {
        return std::nullopt;
    }
    const auto number = [&](const char* key) -> std::uint64_t {
        const auto value = stats->find(key);
        return value != stats->end() && value->is_number_unsigned() ? value->get<std::uint64_t>()
                                                                    : 0;
    };
    return RcloneProgress{number("bytes"), number("totalBytes"), number("transfers")};
}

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
        const auto said = said_by(std::string_view(error_output).substr(start, end - start));
        const auto trimmed = trim(said, blanks);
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

std::string Rclone::run(const std::vector<std::string>& arguments,
                        const RcloneProgressHandler& on_progress) const {
    auto output = run_checked(arguments, false, on_progress);
    return output ? *output : std::string();
}

std::optional<std::string> Rclone::run_listing(const std::vector<std::string>& arguments) const {
    return run_checked(arguments, true, {});
}

std::optional<std::string> Rclone::run_checked(const std::vector<std::string>& arguments,
                                               bool missing_folder_is_none,
                                               const RcloneProgressHandler& on_progress) const {
    // rclone's status for "directory not found".
    constexpr int missing_folder_status = 3;
    // One try, and short waits for a connection: offline or on a dead remote a failure should
    // cost seconds, not rclone's minutes of retries, since the next action starts where this one
    // stopped. An idle minute still lets a slow remote finish taking a large file.
    std::vector<std::string> with_limits{"--retries",    "1",   "--low-level-retries", "2",
                                         "--contimeout", "15s", "--timeout",           "1m"};
    if (on_progress) {
        // Statistics as JSON log lines, at a level rclone shows without -v.
        with_limits.insert(with_limits.end(),
                           {"--use-json-log", "--stats", "500ms", "--stats-log-level", "NOTICE"});
    }
    with_limits.insert(with_limits.end(), arguments.begin(), arguments.end());

    std::string partial_line;
    std::exception_ptr handler_failure;
    OutputPieceHandler on_piece;
    if (on_progress) {
        on_piece = [&](std::string_view piece) {
            partial_line += piece;
            std::size_t start = 0;
            for (auto end = partial_line.find('\n'); end != std::string::npos;
                 end = partial_line.find('\n', start)) {
                const auto progress =
                    progress_in(std::string_view(partial_line).substr(start, end - start));
                start = end + 1;
                if (progress && !handler_failure) {
                    // Kept for after the run: rclone is never left writing to a closed pipe.
                    try {
                        on_progress(*progress);
                    } catch (...) {
                        handler_failure = std::current_exception();
                    }
                }
            }
            partial_line.erase(0, start);
        };
    }
    const ProgramRun run = run_program(program_, with_limits, on_piece);
    if (handler_failure) {
        std::rethrow_exception(handler_failure);
    }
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
