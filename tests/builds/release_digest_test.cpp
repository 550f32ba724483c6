#include "builds/release_digest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mg {
namespace {

// `levels` arrays, one inside the other.
std::string nested_arrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(ReleaseJson, NestingDeeperThanAnyReleaseIsRefusedAsNotARelease) {
    const std::string digest(64, 'a');
    // A release whose archive digest is listed; `extra` sits beside its assets, one level in.
    const auto release_with = [&](const std::string& extra) {
        return R"({"assets": [{"name": "file.zip", "digest": "sha256:)" + digest +
               R"("}], "extra": )" + extra + "}";
    };
    // 4 MB, as much as the installer reads from the release API.
    const std::size_t reply_limit = 4 * 1024 * 1024;
    std::string nested_objects;
    while (nested_objects.size() + 5 < reply_limit) {
        nested_objects += R"({"a":)";
    }
    struct Case {
        std::string what;
        std::string json;
        bool read;  // the digest is found
    };
    const std::vector<Case> cases = {
        {"64 levels in all", release_with(nested_arrays(63)), true},
        {"65 levels in all", release_with(nested_arrays(64)), false},
        {"a release nested 10,000 levels deep", release_with(nested_arrays(10000)), false},
        {"4 MB of opening brackets", std::string(reply_limit, '['), false},
        {"4 MB of nested objects", nested_objects, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReleaseDigest found = digest_from_release_json(c.json);
        if (c.read) {
            EXPECT_EQ(found.sha256, digest);
        } else {
            EXPECT_EQ(found.sha256, std::nullopt);
            EXPECT_EQ(found.missing_because, "the release API's answer is not a release");
        }
    }
}

}  // namespace
}  // namespace mg
