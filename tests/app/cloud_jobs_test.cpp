/*
 * Calls the push and look steps of cloud sharing directly on launcher folders made for each test,
 * and judges them by the console lines they print and the files that arrive. A plain temporary
 * folder stands as the remote, so two launcher folders given the same one act as two machines
 * sharing saves.
 */
#include "app/cloud_jobs.hpp"
#include "rclone_available.hpp"

#include <gtest/gtest.h>

#include "console_capture.hpp"
#include "core/rclone.hpp"
#include "core/text_paths.hpp"
#include "launcher_folder.hpp"
#include "slots/cloud_share.hpp"
#include "slots/slot_store.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

using testing::ConsoleCapture;
using testing::LauncherFolder;
using testing::TempFolder;
using testing::write_text;

TEST(CloudJobs, WithoutARemoteSharingIsOffAndRunsNothing) {
    LauncherFolder folder;
    create_slot(folder.paths(), "A", false);
    LauncherSettings settings;
    settings.rclone = "mossgrove-no-such-rclone";  // would cost a line if it were run
    ConsoleCapture console;
    push_played_slot(folder.paths(), settings, "A");
    look_for_shared_versions(folder.paths(), settings);
    EXPECT_TRUE(console.lines().empty()) << console.text();
}

TEST(CloudJobs, AFailingRcloneCostsOneConsoleLineAndNoError) {
    LauncherFolder folder;
    TempFolder remote;
    create_slot(folder.paths(), "A", false);
    LauncherSettings settings;
    settings.rclone = "mossgrove-no-such-rclone";
    settings.cloud_remote = utf8_from_path(remote.path());
    {
        // Each call gets a capture of its own, so the count of one line holds per call and not for
        // the sum.
        ConsoleCapture console;
        EXPECT_NO_THROW(push_played_slot(folder.paths(), settings, "A"));
        // An assertion that ends the test here, since the next check reads the first line and
        // needs it to exist.
        ASSERT_EQ(console.lines().size(), 1u) << console.text();
        EXPECT_EQ(console.lines()[0].rfind("cloud: push of A failed: cannot run rclone", 0), 0u)
            << console.lines()[0];
    }
    {
        ConsoleCapture console;
        EXPECT_NO_THROW(look_for_shared_versions(folder.paths(), settings));
        EXPECT_EQ(console.lines().size(), 1u) << console.text();
    }
    // A remote spelled like an rclone option must also end in one console line and no exception.
    settings.cloud_remote = "--delete-before";
    ConsoleCapture console;
    EXPECT_NO_THROW(push_played_slot(folder.paths(), settings, "A"));
    EXPECT_EQ(console.lines().size(), 1u) << console.text();
}

TEST(CloudJobs, TheRemoteFileInTheLauncherFolderTurnsSharingOn) {
    SKIP_WITHOUT_RCLONE();
    TempFolder remote;
    LauncherFolder desktop;
    LauncherFolder laptop;
    LauncherSettings settings;
    // `settings` names no remote, so the file written here is the sole source of it; its trailing
    // newline must not become part of the path.
    for (const auto* folder : {&desktop, &laptop}) {
        write_text(folder->paths().launcher_folder / cloud_remote_file_name,
                   utf8_from_path(remote.path()) + "\n");
        create_slot(folder->paths(), "A", false);
    }
    write_text(desktop.saves() / "A" / "file0", "desktop save");
    {
        ConsoleCapture console;
        push_played_slot(desktop.paths(), settings, "A");
        EXPECT_EQ(console.lines(), std::vector<std::string>{"cloud: pushed A"});
    }
    // The laptop's slot A was never shared: the desktop's comes in beside it.
    ConsoleCapture console;
    look_for_shared_versions(laptop.paths(), settings);
    // Both folders live on the computer running the test, so the pushing machine's name is this
    // one's; "A" is passed as the name already taken on the laptop.
    const auto name = conflict_slot_name("A", this_machine_name(), {"A"});
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"cloud: new save " + name + " from another machine"});
    EXPECT_EQ(testing::read_text(join_name(laptop.saves(), name) / "file0"), "desktop save");
}

}  // namespace
}  // namespace mg
