#pragma once

#include <QImage>
#include <QWidget>

namespace mg {

// Keeps every fourth pixel of every fourth row, with no smoothing.
QImage reduce_by_four(const QImage& image);

// The splash window `win_loading`: 400 x 200, centred, frameless, black, "loading.png" reduced.
QWidget* create_splash_window(QWidget* ui_root, int screen_width, int screen_height,
                            const QString& loading_picture);

}  // namespace mg
