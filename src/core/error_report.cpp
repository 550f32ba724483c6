/*
 * Describes a caught exception in one line or with its trace, and offers to post the longer form.
 * The one-line text goes into the question box; after a yes, and with an address configured, the
 * full report, which ends in that same line, is wrapped in JSON and posted.
 */
#include "core/error_report.hpp"

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "platform/stacktrace.hpp"

namespace mg {
namespace {

constexpr long feedback_time_limit_seconds = 15;

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // For " a b\n" first is 1 and the last kept index is 3, so 3 characters remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string failure_kind(const std::exception& failure) {
    if (const auto* launcher_failure = dynamic_cast<const LauncherError*>(&failure)) {
        return launcher_failure->kind();
    }
    // typeid on a reference to a polymorphic type gives the thrown object's own type, not
    // std::exception.
    return readable_type_name(typeid(failure).name());
}

}  // namespace

std::string short_failure_message(const std::exception& failure) {
    // The outer trim matters when what() is blank: "Kind: " becomes "Kind:".
    return trim(failure_kind(failure) + ": " + trim(failure.what()));
}

std::string full_failure_report(const std::exception& failure) {
    std::string trace = "Traceback (most recent call first):\n";
    if (const auto* launcher_failure = dynamic_cast<const LauncherError*>(&failure)) {
        trace += launcher_failure->trace();
    } else {
        trace += "  (no trace recorded)\n";
    }
    // No separator is added here: the trace has to end in a newline for the description to start
    // on its own line.
    return trim(trace + short_failure_message(failure));
}

std::string feedback_message(const std::string& report) {
    // A path in a failure text need not be valid UTF-8; such bytes must not stop the report.
    return nlohmann::json{{"content", "```" + report + "```"}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void error(const std::exception& failure, Interaction& interaction,
           const LauncherSettings& settings) {
    const std::string text = short_failure_message(failure) + "\n\n Do you want to feedback ?";
    if (!interaction.ask_yes_no("An error has ocurred", text)) {
        return;
    }
    if (settings.feedback_webhook_url.empty()) {
        console_line(
            "no feedback address configured (MOSSGROVE_FEEDBACK_WEBHOOK_URL): nothing sent");
        return;
    }
    // The report is built inside the try too, so a failure there ends in the same console line as
    // a failed post.
    try {
        HttpOptions options;
        options.total_seconds = feedback_time_limit_seconds;
        options.secret_address = true;
        http_post_json(settings.feedback_webhook_url,
                       feedback_message(full_failure_report(failure)), options);
    } catch (const std::exception&) {
        console_line("no conection");
    }
}

}  // namespace mg
