#pragma once

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <filesystem>

namespace mg {

// The button pictures, scaled once at start-up to the size each button shows.
struct ButtonPictures {
    QPixmap picture_run_0;
    QPixmap picture_save_0;
    QPixmap picture_new_0;
    QPixmap picture_delete_0;
    QPixmap picture_erase_0;
    QPixmap picture_rename_0;
    QPixmap picture_kill_0;
    QPixmap picture_download_0;
    QPixmap picture_backups_0;
    QPixmap picture_restore_0;
    QPixmap picture_cloud_0;
    QPixmap picture_push_0;
    QPixmap picture_pull_0;
    QPixmap picture_choose_0;
};

// The PNG file `file`, or a null image with the reason in `why` (when given). Any thread.
QImage read_png(const std::filesystem::path& file, QString* why = nullptr);

// Opens the button pictures in `folder` and scales each to exactly the size its button
// shows (60 x 25, the download picture 75 x 25). Throws, naming the file, when one cannot be
// read.
ButtonPictures load_button_pictures(const std::filesystem::path& folder);

// A flat button on black that shows only `picture`; `text`, when given, names it for screen
// readers.
QPushButton* make_picture_button(QWidget* parent, const QString& name, const QPixmap& picture,
                                 const QString& text = {});

}  // namespace mg
