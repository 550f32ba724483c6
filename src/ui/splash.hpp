#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace mg {

// Keeps every fourth pixel of every fourth row, with no smoothing.
QImage reduce_by_four(const QImage& image);

// The splash's picture: the PNG file `file` read and reduced by four. Throws LauncherError
// (file_not_found) when it cannot be read. Any thread.
QImage load_splash_picture(const std::filesystem::path& file);

// The splash window `win_loading`: 400 x 200, centred, frameless, black, showing `picture`.
QWidget* create_splash_window(QWidget* ui_root, int screen_width, int screen_height,
                              const QImage& picture);

}  // namespace mg
