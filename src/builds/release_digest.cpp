/*
 * Looks up the SHA-256 that a release host publishes for one archive, and turns ordinary failures
 * into a result with a reason instead of an exception. The download half gathers the reply in
 * memory under a size cap and sorts out stop requests and status codes; only a 200 reply goes on
 * to the parsing half. That half walks the JSON defensively, checking each value's type before
 * using it, and needs no network.
 */
#include "builds/release_digest.hpp"

#include <nlohmann/json.hpp>

#include "builds/archive_address.hpp"
#include "core/error.hpp"
#include "core/http.hpp"
#include "core/outside_json.hpp"
#include "core/stop_requested.hpp"

namespace mg {
namespace {

constexpr std::size_t max_release_json_bytes = 4 * 1024 * 1024;
constexpr std::string_view sha256_prefix = "sha256:";

// Thrown from the body's callback to end a reply that grows too large.
struct ReplyTooLarge {};

ReleaseDigest none(std::string why) {
    return ReleaseDigest{std::nullopt, std::move(why)};
}

// 64 hex digits, in lower case; nothing for anything else.
std::optional<std::string> sha256_hex_digits(std::string_view text) {
    if (text.size() != 64) {
        return std::nullopt;
    }
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c >= 'a' && c <= 'f') {
            digits += c;
        } else if (c >= 'A' && c <= 'F') {
            // Shifts the letter to lower case by its distance from 'A': 'C' is 2 past 'A' and
            // becomes 'c'.
            digits += static_cast<char>(c - 'A' + 'a');
        } else {
            return std::nullopt;
        }
    }
    return digits;
}

}  // namespace

ReleaseDigest digest_from_release_json(std::string_view json) {
    nlohmann::json release;
    try {
        // A release is nested a few levels deep; refusing deeper ones while parsing keeps a
        // hostile answer from costing many times its size in memory.
        release = parse_outside_json(json);
    } catch (const LauncherError&) {
        return none("the release API's answer is not a release");
    }
    if (!release.is_object()) {
        return none("the release API's answer is not a release");
    }
    const auto assets = release.find("assets");
    if (assets == release.end() || !assets->is_array()) {
        return none("the release lists no files");
    }
    for (const nlohmann::json& asset : *assets) {
        if (!asset.is_object()) {
            continue;
        }
        const auto name = asset.find("name");
        // The type test must come before get_ref, which throws when the value is not a string.
        if (name == asset.end() || !name->is_string() ||
            name->get_ref<const std::string&>() != archive_asset_name) {
            continue;
        }
        const auto digest = asset.find("digest");
        // The first asset with the right name decides: from here each path returns, so a later
        // duplicate is not consulted.
        if (digest == asset.end() || !digest->is_string()) {
            return none("the release lists no digest for " + std::string(archive_asset_name));
        }
        const std::string& text = digest->get_ref<const std::string&>();
        if (text.rfind(sha256_prefix, 0) != 0) {
            return none("the release's digest for " + std::string(archive_asset_name) +
                        " is not a SHA-256");
        }
        // The view keeps substr from copying the text; what follows the 7-character prefix must be
        // exactly the 64 digits.
        auto hex = sha256_hex_digits(std::string_view(text).substr(sha256_prefix.size()));
        if (!hex) {
            return none("the release's SHA-256 for " + std::string(archive_asset_name) +
                        " is malformed");
        }
        return ReleaseDigest{std::move(hex), {}};
    }
    return none("the release lists no " + std::string(archive_asset_name));
}

ReleaseDigest find_release_digest(const std::string& release_api_url, const std::string& tag,
                                  const std::string& ca_bundle, const std::stop_token& stop) {
    if (release_api_url.empty()) {
        return none("no release API is known for the archive's host");
    }
    const std::string address = release_api_url + "/releases/tags/" + encode_path_segment(tag);
    // Stays 0 until a reply head arrives. The callbacks hold references to this and to the body,
    // so both must outlive the request.
    long status = 0;
    std::string body;
    StreamCallbacks callbacks;
    callbacks.on_reply = [&](const ReplyHead& head) {
        status = head.status;
        return status == 200;
    };
    callbacks.on_piece = [&](const char* data, std::size_t size) {
        // Subtracting from the cap avoids an overflow in the sum, and cannot wrap because the body
        // never grows past the cap. With 4,194,000 bytes held, 304 more still fit and 305 end the
        // transfer.
        if (size > max_release_json_bytes - body.size()) {
            throw ReplyTooLarge{};
        }
        body.append(data, size);
    };
    callbacks.should_stop = [&] { return stop.stop_requested(); };
    HttpOptions options;
    options.ca_bundle = ca_bundle;
    options.total_seconds = 60;
    try {
        http_get_streamed(address, callbacks, 65536, options);
    } catch (const ReplyTooLarge&) {
        // ReplyTooLarge has no base class, so the HttpError handler would not catch it.
        return none("the release API's answer is too large");
    } catch (const HttpError& failure) {
        return none("the release API could not be reached (" + std::string(failure.what()) + ")");
    }
    // Tested before the status, so that a stopped request, whose status or body may be incomplete,
    // is not reported as a missing digest.
    if (stop.stop_requested()) {
        throw StopRequested{};
    }
    if (status == 404) {
        return none("the release API does not know this tag");
    }
    if (status != 200) {
        return none("the release API answered " + std::to_string(status));
    }
    return digest_from_release_json(body);
}

}  // namespace mg
