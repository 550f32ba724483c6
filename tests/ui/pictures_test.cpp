/*
 * Checks that load_button_pictures turns a folder of PNG files into pixmaps of fixed button sizes,
 * and that it throws LauncherError when a file is missing or unreadable. The fixture writes a
 * complete set of images into a temporary folder, so each test starts from a set that loads.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "core/error.hpp"
#include "temp_folder.hpp"
#include "ui/pictures.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;

// One file for each of the fourteen pictures checked below; a further picture in the loader needs
// its file here too.
const char* const picture_files[] = {
    "run_button_0.png",     "save_button_0.png",    "new_button_0.png",   "delete_button_0.png",
    "erase_button_0.png",   "rename_button_0.png",  "kill_button_0.png",  "download_button_0.png",
    "backups_button_0.png", "restore_button_0.png", "cloud_button_0.png", "push_button_0.png",
    "pull_button_0.png",    "choose_button_0.png",
};

struct PicturesFixture : ::testing::Test {
    void SetUp() override {
        // Odd sizes on purpose: the buttons show them at a fixed size whatever they are.
        QImage odd(333, 17, QImage::Format_ARGB32);
        odd.fill(Qt::darkGreen);
        for (const char* file : picture_files) {
            ASSERT_TRUE(odd.save(QString::fromStdString((temp.path() / file).string())));
        }
    }

    testing::TempFolder temp;
};

TEST_F(PicturesFixture, AreScaledToTheExactButtonSize) {
    const ButtonPictures pictures = load_button_pictures(temp.path());
    for (const QPixmap* picture :
         {&pictures.picture_run_0, &pictures.picture_save_0, &pictures.picture_new_0,
          &pictures.picture_delete_0, &pictures.picture_erase_0, &pictures.picture_rename_0,
          &pictures.picture_kill_0, &pictures.picture_backups_0, &pictures.picture_restore_0,
          &pictures.picture_cloud_0, &pictures.picture_push_0, &pictures.picture_pull_0,
          &pictures.picture_choose_0}) {
        // The source is 333 x 17, so reaching exactly 60 x 25 means that the aspect ratio is not
        // kept.
        EXPECT_EQ(picture->size(), QSize(60, 25));
    }
    EXPECT_EQ(pictures.picture_download_0.size(), QSize(75, 25));
}

TEST_F(PicturesFixture, AMissingOrBrokenPictureFails) {
    fs::remove(temp.path() / "save_button_0.png");
    EXPECT_THROW(load_button_pictures(temp.path()), LauncherError);
    // The file exists again but holds plain text, so this time decoding it has to fail.
    testing::write_text(temp.path() / "save_button_0.png", "not a picture");
    EXPECT_THROW(load_button_pictures(temp.path()), LauncherError);
}

}  // namespace
}  // namespace mg
