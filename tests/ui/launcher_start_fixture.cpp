#include "launcher_start_fixture.hpp"

namespace mg::testing {

void LauncherStartFixture::SetUp() {
    folder.add_shipped_files();
    previous_folder_ = std::filesystem::current_path();
    // Start-up resolves the launcher folder from the working directory, as the program does.
    std::filesystem::current_path(folder.paths().launcher_folder);
    environment.set("SystemDrive", drive.drive());
    environment.set("MOSSGROVE_CA_BUNDLE", server.ca_file());
    environment.set("MOSSGROVE_UPDATE_TAGS_URL", server.url(tags_path));
    environment.set("MOSSGROVE_RELEASE_PAGE_URL", server.url(release_path));
    environment.set("MOSSGROVE_FEEDBACK_WEBHOOK_URL", server.url(webhook_path));
}

void LauncherStartFixture::TearDown() {
    std::filesystem::current_path(previous_folder_);
}

}  // namespace mg::testing
