#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "builds/archive_download.hpp"
#include "core/settings.hpp"
#include "https_test_server.hpp"

namespace mg::testing {

// The window's calls for an archive of 200000 bytes, whose pieces of 81920 bytes bring it to
// 40.96 %, 81.92 % and 100 %.
extern const std::vector<std::string> full_progress;
// The same archive installed unchecked, as when the release API knows no release of its tag: the
// window is told before it closes.
extern const std::vector<std::string> unchecked_progress;

// Tests that install builds from a release host on loopback, one host shared by a suite's tests.
class ReleaseHostTest : public ::testing::Test {
  protected:
    // Archives are served under `repository_path`, the release API under "/api/repos" and it.
    explicit ReleaseHostTest(std::string repository_path)
        : repository_path_(std::move(repository_path)) {}

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Forgets the last test's routes and requests, and points settings_ at the host.
    void SetUp() override;

    HttpsTestServer& server() { return *server_; }

    const std::string repository_path_;
    LauncherSettings settings_;
    // Cut-off downloads are resumed without the long pauses between tries.
    const DownloadRetries fast_retries_{5, std::chrono::milliseconds(10)};

  private:
    static HttpsTestServer* server_;
};

}  // namespace mg::testing
