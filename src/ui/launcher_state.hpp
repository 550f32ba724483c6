#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <string>

#include "core/launcher_paths.hpp"
#include "core/settings.hpp"
#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"

namespace mg {

// The eight button pictures, scaled once at start-up to the size each button shows.
struct ButtonPictures {
    QPixmap picture_run_0;
    QPixmap picture_save_0;
    QPixmap picture_new_0;
    QPixmap picture_delete_0;
    QPixmap picture_erase_0;
    QPixmap picture_rename_0;
    QPixmap picture_kill_0;
    QPixmap picture_download_0;
};

// State shared by the windows: written during start-up, read afterwards on the UI thread.
// `save_stamp` is written later only by the watch step, also on the UI thread.
struct LauncherState {
    QPointer<QWidget> ui_root;  // hidden owner of every window
    std::string version = "v1.2";
    LauncherPaths paths;
    LauncherSettings settings;
    RoomTable room_table;
    ButtonPictures pictures;
    int screen_width = 0;
    int screen_height = 0;
    QPointer<QWidget> win_loading;
    SaveStamp save_stamp;
};

LauncherState& launcher();

}  // namespace mg
