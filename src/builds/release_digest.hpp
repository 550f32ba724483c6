#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace mg {

// The name of the archive among a release's files.
inline constexpr std::string_view archive_asset_name = "file.zip";

// What the release host says the archive's SHA-256 is, or why it says nothing usable.
struct ReleaseDigest {
    std::optional<std::string> sha256;  // 64 lower-case hex digits
    std::string missing_because;        // a few words, when there is none
};

// The digest listed for the asset "file.zip" in a release's JSON
// ({"assets": [{"name": "file.zip", "digest": "sha256:<64 hex>"}]}). A missing asset or digest,
// a digest of another kind and a malformed one (not 64 hex digits) all give none, with the
// reason: a digest that cannot be compared proves nothing either way. JSON nested more than 64
// levels deep is refused while it is parsed, as no release. Never throws.
ReleaseDigest digest_from_release_json(std::string_view json);

// Asks `<release_api_url>/releases/tags/<tag>` (the tag as one encoded path segment) for the
// release's JSON, verifying the host against `ca_bundle` when it is not empty, and reads the
// digest from it. Whatever the host answers or fails to (no address, unreachable, a status other
// than 200, a reply over 4 MB, unreadable JSON) gives no digest, with the reason; it never
// throws for it. When `stop` is requested the request ends promptly and StopRequested is thrown.
ReleaseDigest find_release_digest(const std::string& release_api_url, const std::string& tag,
                                  const std::string& ca_bundle, const std::stop_token& stop);

}  // namespace mg
