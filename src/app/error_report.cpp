#include "app/error_report.hpp"

#include <nlohmann/json.hpp>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/user_texts.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "core/trim.hpp"
#include "platform/stacktrace.hpp"

namespace mg {
namespace {

constexpr long feedback_time_limit_seconds = 15;
// A Discord webhook refuses a message whose content is longer than this.
constexpr std::size_t webhook_content_limit = 2000;
constexpr std::string_view code_fence = "```";
constexpr std::string_view trace_heading = "Traceback (most recent call first):\n";
constexpr std::string_view cut_mark = " [...]";

// What the report's texts lose at both ends.
constexpr std::string_view report_blanks = " \t\r\n";

std::string trimmed(const std::string& text) {
    return std::string(trim(text, report_blanks));
}

// The text with every byte that is not UTF-8 replaced, as the JSON of the message carries it.
std::string as_valid_utf8(const std::string& text) {
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

// Length of valid UTF-8 text as the webhook counts it: in UTF-16 units, so a character outside
// the basic plane counts twice.
std::size_t webhook_length(std::string_view text) {
    std::size_t length = 0;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value & 0xC0) != 0x80) {
            length += value >= 0xF0 ? 2 : 1;
        }
    }
    return length;
}

// The longest start of valid UTF-8 `text` no longer than `limit`, never splitting a character.
std::string_view start_within(std::string_view text, std::size_t limit) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto value = static_cast<unsigned char>(text[i]);
        if ((value & 0xC0) == 0x80) {
            continue;
        }
        length += value >= 0xF0 ? 2 : 1;
        if (length > limit) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string left_out_line(std::size_t count) {
    return "  ... " + std::to_string(count) + " more calls left out\n";
}

std::string trace_of(const std::exception& failure) {
    if (const auto* launcher_failure = dynamic_cast<const LauncherError*>(&failure)) {
        return launcher_failure->trace();
    }
    return "  (no trace recorded)\n";
}

std::string failure_kind(const std::exception& failure) {
    if (const auto* launcher_failure = dynamic_cast<const LauncherError*>(&failure)) {
        return std::string(error_kind_name(launcher_failure->kind()));
    }
    return readable_type_name(typeid(failure).name());
}

}  // namespace

std::string short_failure_message(const std::exception& failure) {
    return trimmed(failure_kind(failure) + ": " + trimmed(failure.what()));
}

std::string full_failure_report(const std::exception& failure) {
    return trimmed(std::string(trace_heading) + trace_of(failure) + short_failure_message(failure));
}

std::string fitted_failure_report(const std::string& trace, const std::string& description,
                                  std::size_t limit) {
    const std::string whole_description = as_valid_utf8(trimmed(description));
    const std::size_t description_length = webhook_length(whole_description);
    if (description_length > limit) {
        const std::size_t room = limit > cut_mark.size() ? limit - cut_mark.size() : 0;
        return std::string(start_within(whole_description, room)) + std::string(cut_mark);
    }
    const std::string valid_trace = as_valid_utf8(trace);
    const std::string whole = trimmed(std::string(trace_heading) + valid_trace + whole_description);
    if (webhook_length(whole) <= limit) {
        return whole;
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < valid_trace.size();) {
        const auto end = valid_trace.find('\n', start);
        const std::size_t next = end == std::string::npos ? valid_trace.size() : end + 1;
        lines.push_back(std::string_view(valid_trace).substr(start, next - start));
        start = next;
    }
    const std::size_t heading_length = webhook_length(trace_heading);
    if (description_length + heading_length + webhook_length(left_out_line(lines.size())) > limit) {
        return whole_description;
    }
    // The innermost calls, as many as fit beside the line that counts the others.
    const std::size_t room = limit - description_length - heading_length;
    std::string kept;
    std::size_t used = 0;
    std::size_t count = 0;
    for (const std::string_view line : lines) {
        const std::size_t with_line = used + webhook_length(line);
        if (with_line + webhook_length(left_out_line(lines.size() - count - 1)) > room) {
            break;
        }
        kept += line;
        used = with_line;
        ++count;
    }
    return std::string(trace_heading) + kept + left_out_line(lines.size() - count) +
           whole_description;
}

std::string feedback_message(const std::string& report) {
    // A path in a failure text need not be valid UTF-8; such bytes must not stop the report.
    const std::string fence(code_fence);
    return nlohmann::json{{"content", fence + report + fence}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void show_error_report(const std::exception& failure, Interaction& interaction,
                       const LauncherSettings& settings) {
    if (!interaction.ask_yes_no(
            std::string(user_texts::error_report_title),
            user_texts::error_report_question(short_failure_message(failure)))) {
        return;
    }
    if (settings.feedback_webhook_url.empty()) {
        console_line(
            "no feedback address configured (MOSSGROVE_FEEDBACK_WEBHOOK_URL): nothing sent");
        return;
    }
    try {
        HttpOptions options;
        options.ca_bundle = settings.ca_bundle;
        options.total_seconds = feedback_time_limit_seconds;
        options.secret_address = true;
        // The report is for the webhook alone: a redirect would hand it to whoever it names.
        options.follow_redirects = false;
        const std::string report =
            fitted_failure_report(trace_of(failure), short_failure_message(failure),
                                  webhook_content_limit - 2 * code_fence.size());
        const HttpReply reply =
            http_post_json(settings.feedback_webhook_url, feedback_message(report), options);
        // The webhook answers 204, or 200 when asked to wait; anything else means it was lost.
        if (reply.status < 200 || reply.status > 299) {
            console_line("feedback refused");
        }
    } catch (const std::exception&) {
        console_line("no conection");
    }
}

}  // namespace mg
