#pragma once

#include <gtest/gtest.h>

namespace mg::testing {

// Whether the rclone program runs here (asked once): slots are shared through it.
bool rclone_installed();

}  // namespace mg::testing

// Skips the test, saying why, when rclone is not installed.
#define SKIP_WITHOUT_RCLONE()                                                                \
    if (!::mg::testing::rclone_installed()) {                                                \
        GTEST_SKIP() << "rclone is not installed (./scripts/setup installs it; there is no " \
                        "rclone.exe under Wine): slots are shared through it";               \
    }
