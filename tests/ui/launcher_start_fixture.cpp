#include "launcher_start_fixture.hpp"

#include <cstdlib>

#include "ui/launcher_state.hpp"

namespace mg::testing {

void LauncherStartFixture::SetUp() {
    folder.add_shipped_files();
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder.paths().launcher_folder);
    ::setenv("SystemDrive", folder.paths().system_drive.c_str(), 1);

    settings.ca_bundle = server.ca_file();
    settings.update_tags_url = server.url(tags_path);
    settings.release_page_url = server.url(release_path);
    settings.feedback_webhook_url = server.url(webhook_path);
    set_launcher_settings(settings);
    launcher() = LauncherState{};
}

void LauncherStartFixture::TearDown() {
    std::filesystem::current_path(previous_folder_);
    ::unsetenv("SystemDrive");
    set_launcher_settings(LauncherSettings{});
    delete launcher().ui_root;
}

}  // namespace mg::testing
