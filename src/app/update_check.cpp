#include "app/update_check.hpp"

#include <nlohmann/json.hpp>

#include "app/user_texts.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "core/outside_json.hpp"

namespace mg {
namespace {

// Start-up waits for the check, so a stalled or crawling network may hold the first window for
// this long at most; a tag listing comes in well under a second on any working connection.
constexpr long update_time_limit_seconds = 2;
// A listing of a hundred tags is some 20 KB; more than this is not a tag listing.
constexpr std::size_t tag_listing_max_bytes = 1024 * 1024;

}  // namespace

std::string newest_tag_in_listing(std::string_view body) {
    nlohmann::json listing;
    try {
        // A tag listing is nested three levels deep; deeper ones are refused while parsing.
        listing = parse_outside_json(body);
    } catch (const LauncherError& failure) {
        throw LauncherError(ErrorKind::json_decode, std::string("tag listing: ") + failure.what());
    }
    if (!listing.is_array() || listing.empty() || !listing.front().is_object() ||
        !listing.front().contains("name") || !listing.front()["name"].is_string()) {
        throw LauncherError(ErrorKind::value, "tag listing is not a list of tags with a name");
    }
    return listing.front()["name"].get<std::string>();
}

namespace {

// The request and the reading of its reply; everything here may run on any thread.
PendingUpdateCheck::Outcome ask_for_newest_tag(const LauncherSettings& settings) {
    HttpReply reply;
    try {
        HttpOptions options;
        options.ca_bundle = settings.ca_bundle;
        options.total_seconds = update_time_limit_seconds;
        options.max_body_bytes = tag_listing_max_bytes;
        reply = http_get(settings.update_tags_url, options);
    } catch (const HttpReplyTooLarge&) {
        return {"server down", {}};
    } catch (const HttpError&) {
        return {"have u tested internet yet ?", {}};
    }
    if (reply.status != 200) {
        return {"server down", {}};
    }
    // A captive portal's sign-in page answers 200 too; the player must still get to play.
    try {
        return {{}, newest_tag_in_listing(reply.body)};
    } catch (const LauncherError&) {
        return {"server down", {}};
    }
}

}  // namespace

PendingUpdateCheck PendingUpdateCheck::start(const LauncherSettings& settings) {
    console_line("checking update..");
    // std::async's future waits for the request when it is destroyed, so the thread never
    // outlives what it uses: its own copy of the settings.
    return PendingUpdateCheck(std::async(std::launch::async, ask_for_newest_tag, settings),
                              settings.release_page_url);
}

void PendingUpdateCheck::finish(std::string& version, Interaction& interaction) {
    const Outcome outcome = outcome_.get();
    if (!outcome.failure_line.empty()) {
        console_line(outcome.failure_line);
        return;
    }
    console_line("sever here");
    console_line("newest update is :" + outcome.newest);
    if (outcome.newest == version) {
        console_line("updated yet");
        return;
    }
    console_line("not updated");
    if (interaction.ask_yes_no(std::string(user_texts::update_title),
                               user_texts::update_question(version, outcome.newest))) {
        interaction.open_web_page(release_page_url_);
    }
    version += " Not updated";
}

void update_check(std::string& version, Interaction& interaction,
                  const LauncherSettings& settings) {
    PendingUpdateCheck::start(settings).finish(version, interaction);
}

}  // namespace mg
