#pragma once

#include <exception>
#include <string>

#include "core/interaction.hpp"
#include "core/settings.hpp"

namespace mg {

// "Kind: text", the failure's one-line description, trimmed.
std::string short_failure_message(const std::exception& failure);

// The trace of calls that led to the failure, then its one-line description, trimmed.
std::string full_failure_report(const std::exception& failure);

// {"content": "```<report>```"}, the body posted to the feedback webhook.
std::string feedback_message(const std::string& report);

// Shows the failure in the question box "An error has ocurred" and, on yes, posts the full
// report to the feedback webhook. Never throws: a failed post prints "no conection".
void error(const std::exception& failure, Interaction& interaction,
           const LauncherSettings& settings);

}  // namespace mg
