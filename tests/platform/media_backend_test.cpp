/*
 * Expects preferred_media_backend to name no backend on Windows, leaving the choice open there,
 * and "gstreamer" on other systems.
 */
#include "platform/media_backend.hpp"

#include <gtest/gtest.h>

#include "support/system.hpp"

namespace mg::testing {
namespace {

TEST(MediaBackend, GStreamerOnLinuxAndQtsOwnOnWindows) {
    const std::optional<std::string> expected =
        on_windows() ? std::nullopt : std::optional<std::string>("gstreamer");
    EXPECT_EQ(preferred_media_backend(), expected);
}

}  // namespace
}  // namespace mg::testing
