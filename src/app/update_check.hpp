#pragma once

#include <future>
#include <string>
#include <string_view>

#include "core/interaction.hpp"
#include "core/settings.hpp"

namespace mg {

// Compares `version` with the newest tag of the launcher's repository. When they differ it
// offers the release page and appends " Not updated" to `version`. Never throws for what the
// server answers: no network, a status other than 200, or a reply that is not a tag listing
// (larger than 1 MiB, not JSON, not a list of tags) only prints a line.
void update_check(std::string& version, Interaction& interaction, const LauncherSettings& settings);

// The same check in two halves, so that start-up can go on while the request is under way:
// `start` prints the first line and sends the request on a thread of its own; `finish` waits for
// the reply (at most the check's time limit), then prints, asks and changes `version` exactly as
// update_check does. Finishing is needed only to see the outcome; an unfinished check is waited
// for when it is destroyed.
class PendingUpdateCheck {
  public:
    static PendingUpdateCheck start(const LauncherSettings& settings);
    void finish(std::string& version, Interaction& interaction);

    // What the server said, as the check reads it.
    struct Outcome {
        std::string failure_line;  // "" when a newest tag was found
        std::string newest;
    };

  private:
    PendingUpdateCheck(std::future<Outcome> outcome, std::string release_page_url)
        : outcome_(std::move(outcome)), release_page_url_(std::move(release_page_url)) {}
    std::future<Outcome> outcome_;
    std::string release_page_url_;
};

// The `name` of the first tag of a tag listing (a JSON array of objects). Throws LauncherError
// when `body` is not one, or nests more than 64 levels deep (refused while it is parsed).
std::string newest_tag_in_listing(std::string_view body);

}  // namespace mg
