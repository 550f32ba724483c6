/*
 * Fetches the tag listing, takes its first tag and compares it with the running version, asking
 * the user only when the two differ. An HttpError or a status other than 200 ends the check with a
 * console line and leaves the version untouched. A malformed listing is parsed outside the try
 * block, so its LauncherError goes on to the caller.
 */
#include "core/update_check.hpp"

#include <nlohmann/json.hpp>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/http.hpp"

namespace mg {
namespace {

// Start-up waits for the check, so it must not hang on a slow network.
constexpr long update_time_limit_seconds = 10;

}  // namespace

std::string newest_tag(const std::string& body) {
    nlohmann::json listing;
    try {
        listing = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& failure) {
        throw LauncherError("JSONDecodeError", std::string("tag listing: ") + failure.what());
    }
    // The order matters: front() may not be called on an empty array, nor the name read before it
    // is known to exist.
    if (!listing.is_array() || listing.empty() || !listing.front().is_object() ||
        !listing.front().contains("name") || !listing.front()["name"].is_string()) {
        throw LauncherError("ValueError", "tag listing is not a list of tags with a name");
    }
    return listing.front()["name"].get<std::string>();
}

void update_check(std::string& version, Interaction& interaction,
                  const LauncherSettings& settings) {
    console_line("checking update..");
    HttpReply reply;
    try {
        HttpOptions options;
        options.total_seconds = update_time_limit_seconds;
        reply = http_get(settings.update_tags_url, options);
    } catch (const HttpError&) {
        console_line("have u tested internet yet ?");
        return;
    }
    if (reply.status != 200) {
        console_line("server down");
        return;
    }
    console_line("sever here");
    const std::string newest = newest_tag(reply.body);
    console_line("newest update is :" + newest);
    // Plain text equality, not version order: a local "1.10" against a listed "1.9" also counts as
    // not updated.
    if (newest == version) {
        console_line("updated yet");
        return;
    }
    console_line("not updated");
    if (interaction.ask_yes_no("MossgroveLauncher is not up to date",
                               "Do you want to update ? \n" + version + " => " + newest)) {
        interaction.open_web_page(settings.release_page_url);
    }
    // Added whether the answer was yes or no, and only after the comparison and the question have
    // used the bare version.
    version += " Not updated";
}

}  // namespace mg
