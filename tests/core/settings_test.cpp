/*
 * Checks how the release API address is obtained from the archive address and the environment. The
 * first test calls the deriving function alone with a table of addresses. The other two set or
 * unset two environment variables and read the settings again, because each call of
 * settings_from_environment looks at their present values.
 */
#include "core/settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.hpp"

namespace mg {
namespace {

TEST(ReleaseApi, IsDerivedForAGitHubRepositoryOnly) {
    // An address qualifies with https, the exact host github.com and just an owner and a
    // repository, with one closing slash allowed. Anything else gives an empty string, including a
    // longer host that merely begins with github.com.
    const std::pair<std::string, std::string> cases[] = {
        {"https://github.com/larkspur42/MossgroveGame",
         "https://api.github.com/repos/larkspur42/MossgroveGame"},
        {"https://github.com/larkspur42/MossgroveGame/",
         "https://api.github.com/repos/larkspur42/MossgroveGame"},
        {"https://github.com/larkspur42/" + std::string(34, '-'),
         "https://api.github.com/repos/larkspur42/" + std::string(34, '-')},
        {"https://github.com/larkspur42", ""},
        {"https://github.com/larkspur42/", ""},
        {"https://github.com//MossgroveGame", ""},
        {"https://github.com/larkspur42/MossgroveGame/releases", ""},
        {"https://github.com/larkspur42/MossgroveGame?x=1", ""},
        {"https://github.com/larkspur42/MossgroveGame#top", ""},
        {"http://github.com/larkspur42/MossgroveGame", ""},
        {"https://github.com.example.net/larkspur42/MossgroveGame", ""},
        {"https://localhost:4443/larkspur42/MossgroveGame", ""},
        {"", ""},
    };
    for (const auto& [archive_base, api] : cases) {
        EXPECT_EQ(release_api_for(archive_base), api) << archive_base;
    }
}

TEST(ReleaseApi, FollowsTheArchiveBaseUnlessSetItself) {
    testing::ScopedEnvironment environment;
    environment.set("MOSSGROVE_ARCHIVE_BASE_URL", "https://github.com/larkspur42/Elsewhere");
    // Unset explicitly, since a value from the environment the tests run in would win over the
    // derived address.
    environment.unset("MOSSGROVE_RELEASE_API_URL");
    EXPECT_EQ(settings_from_environment().release_api_url,
              "https://api.github.com/repos/larkspur42/Elsewhere");

    // A mirror on another host has no derived API address, so the result is empty and not the
    // address from the step before.
    environment.set("MOSSGROVE_ARCHIVE_BASE_URL", "https://localhost:4443/mirror");
    EXPECT_EQ(settings_from_environment().release_api_url, "");

    // The archive base still names the mirror, so this shows that a value set directly is used as
    // it stands, without the GitHub check.
    environment.set("MOSSGROVE_RELEASE_API_URL", "https://localhost:4443/api/mirror");
    EXPECT_EQ(settings_from_environment().release_api_url, "https://localhost:4443/api/mirror");
}

TEST(ReleaseApi, TheShippedDefaultIsTheGitHubFormOfTheArchiveBase) {
    testing::ScopedEnvironment environment;
    environment.unset("MOSSGROVE_ARCHIVE_BASE_URL");
    environment.unset("MOSSGROVE_RELEASE_API_URL");
    const LauncherSettings settings = settings_from_environment();
    EXPECT_EQ(settings.release_api_url, release_api_for(settings.archive_base_url));
    // Calling rfind with position 0 tests whether the text starts with the prefix. Without this
    // check the test would also pass if both addresses were empty.
    EXPECT_EQ(settings.release_api_url.rfind("https://api.github.com/repos/", 0), 0u)
        << settings.release_api_url;
}

}  // namespace
}  // namespace mg
