#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "core/interaction.hpp"
#include "core/settings.hpp"

namespace mg {

// "Kind: text", the failure's one-line description, trimmed.
std::string short_failure_message(const std::exception& failure);

// The trace of calls that led to the failure, then its one-line description, trimmed.
std::string full_failure_report(const std::exception& failure);

// The report as the feedback webhook takes it, at most `limit` characters (as the webhook counts
// them) from `trace` (lines "  at ...") and `description` (the one-line description), with
// bytes that are not UTF-8 replaced. The description comes last and whole; only when it alone
// is too long is it cut, with " [...]" at the cut, and no trace shown. Otherwise the trace keeps
// its innermost calls and a line "  ... N more calls left out" stands for the rest.
std::string fitted_failure_report(const std::string& trace, const std::string& description,
                                  std::size_t limit);

// {"content": "```<report>```"}, the body posted to the feedback webhook.
std::string feedback_message(const std::string& report);

// Shows the failure in the question box "An error has ocurred" and, on yes, posts the report,
// fitted within the webhook's 2,000 characters, to the feedback webhook's own address: a
// redirect is never followed, and counts as a refusal. Never throws: a failed post prints
// "no conection", a reply other than success "feedback refused".
void show_error_report(const std::exception& failure, Interaction& interaction,
                       const LauncherSettings& settings);

}  // namespace mg
