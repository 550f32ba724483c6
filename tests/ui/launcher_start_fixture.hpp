#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "https_test_server.hpp"
#include "launcher_folder.hpp"
#include "scoped_environment.hpp"
#include "test_system_drive.hpp"
#include "ui/launcher_app.hpp"

namespace mg::testing {

inline constexpr const char* tags_path = "/repos/larkspur42/MossgroveLauncher/tags";
inline constexpr const char* release_path = "/larkspur42/MossgroveLauncher/releases/latest";
inline const std::string webhook_token(68, 'K');
inline const std::string webhook_path = "/api/webhooks/1234567890123456789/" + webhook_token;

// A fresh launcher folder holding the shipped files, as if the player had unpacked the launcher
// there, made the working directory; the release host and the feedback webhook are on loopback,
// named by the launcher's environment variables. `app` is the application object to start.
class LauncherStartFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HttpsTestServer server;
    LauncherFolder folder{false};
    // The system drive start-up finds in SystemDrive, with the live save folder under it.
    TestSystemDrive drive{folder.root() / "drive_c"};
    ScopedEnvironment environment;
    LauncherApp app;

  private:
    std::filesystem::path previous_folder_;
};

}  // namespace mg::testing
