/*
 * Checks how the remote for sharing is chosen and joined with a path, and what happens when the
 * rclone program cannot be started. The choice takes a setting and the launcher's folder, where a
 * file may name the remote instead. No test needs rclone to be installed.
 */
#include "core/rclone.hpp"

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

using testing::TempFolder;
using testing::write_text;

TEST(CloudRemote, TheSettingWinsOverTheFileAndNeitherMeansSharingIsOff) {
    TempFolder launcher;
    EXPECT_FALSE(chosen_cloud_remote("", launcher.path()).has_value());

    // Blank lines are passed over, the first line with text is trimmed, and later lines are
    // ignored, which leaves "shared:mossgrove".
    write_text(launcher / cloud_remote_file_name, "\n  \n  shared:mossgrove  \r\nsecond:line\n");
    EXPECT_EQ(chosen_cloud_remote("", launcher.path()), "shared:mossgrove");
    EXPECT_EQ(chosen_cloud_remote(":local:/srv/slots", launcher.path()), ":local:/srv/slots");

    // A file with nothing but white space counts the same as no file.
    write_text(launcher / cloud_remote_file_name, " \n\t\n");
    EXPECT_FALSE(chosen_cloud_remote("", launcher.path()).has_value());
}

TEST(CloudRemote, ARemoteRcloneWouldReadAsAnOptionIsRefused) {
    TempFolder launcher;
    // A leading dash would make rclone take the remote for an option. A control character is
    // refused too, wherever it stands.
    for (const std::string& remote : {std::string("--config=/tmp/x"), std::string("-v"), std::string("a\x01b")}) {
        EXPECT_THROW(chosen_cloud_remote(remote, launcher.path()), LauncherError) << remote;
    }
    // The same check applies to a remote read from the file, not just to the setting.
    write_text(launcher / cloud_remote_file_name, "--delete-after\n");
    EXPECT_THROW(chosen_cloud_remote("", launcher.path()), LauncherError);
}

TEST(CloudRemote, PathsJoinOnAnyFormOfRemote) {
    // Nothing is put between a closing colon and the path, since a slash there would change the
    // path's meaning. Elsewhere exactly one slash joins them, even if the remote already ends in
    // one.
    EXPECT_EQ(remote_path("shared:", "objects"), "shared:objects");
    EXPECT_EQ(remote_path("shared:games/mossgrove", "objects"), "shared:games/mossgrove/objects");
    EXPECT_EQ(remote_path("/srv/slots/", "objects"), "/srv/slots/objects");
    EXPECT_EQ(remote_path(":local:/srv", "slots/A/v.json"), ":local:/srv/slots/A/v.json");
}

TEST(Rclone, AMissingProgramIsTheLaunchersError) {
    // Building the object does not start the program, so the failure is expected from run, inside
    // the try.
    const Rclone rclone("mossgrove-no-such-rclone", "shared:");
    try {
        rclone.run({"version"});
        FAIL() << "ran a missing program";
    } catch (const LauncherError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::file_not_found);
        EXPECT_NE(std::string(error.what()).find("cannot run rclone 'mossgrove-no-such-rclone'"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace mg
