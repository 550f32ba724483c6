/*
 * Reads the splash's PNG, shrinks it by sampling and shows it in a bare window. Reading and
 * shrinking work on QImage alone; the picture becomes a pixmap only when the window is built.
 */
#include "ui/splash.hpp"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "core/error.hpp"
#include "core/text_paths.hpp"
#include "ui/pictures.hpp"

namespace mg {

QImage reduce_by_four(const QImage& image) {
    // A paletted picture stays paletted: one byte a pixel, a quarter of the memory.
    const bool indexed = image.format() == QImage::Format_Indexed8;
    // Every other format becomes 32-bit, so the loop has just two pixel sizes to handle.
    const QImage source = indexed ? image : image.convertToFormat(QImage::Format_ARGB32);
    // Rounded up, so a partial last block still gives a pixel: a width of 10 makes 13 / 4 = 3
    // columns, read from 0, 4 and 8, all inside the source.
    QImage reduced((source.width() + 3) / 4, (source.height() + 3) / 4, source.format());
    if (indexed) {
        // The copied bytes are indexes and mean nothing without the source's colours.
        reduced.setColorTable(source.colorTable());
    }
    for (int y = 0; y < reduced.height(); ++y) {
        const uchar* row = source.constScanLine(y * 4);
        uchar* out = reduced.scanLine(y);
        for (qsizetype x = 0; x < reduced.width(); ++x) {
            if (indexed) {
                out[x] = row[x * 4];
            } else {
                reinterpret_cast<QRgb*>(out)[x] = reinterpret_cast<const QRgb*>(row)[x * 4];
            }
        }
    }
    return reduced;
}

QImage load_splash_picture(const std::filesystem::path& file) {
    const QImage picture = read_png(file);
    if (picture.isNull()) {
        throw LauncherError(ErrorKind::file_not_found,
                            "cannot open picture '" + utf8_from_path(file) + "'");
    }
    return reduce_by_four(picture);
}

QWidget* create_splash_window(QWidget* ui_root, int screen_width, int screen_height,
                              const QImage& picture) {
    auto* window = new QWidget(ui_root, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName("win_loading");
    window->setWindowTitle("load");
    // Half of 400 x 200 is taken off the screen's centre: 760, 440 on 1920 x 1080.
    window->setGeometry(screen_width / 2 - 200, screen_height / 2 - 100, 400, 200);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(window);
    label->setPixmap(QPixmap::fromImage(picture));
    layout->addWidget(label, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch();
    window->show();
    return window;
}

}  // namespace mg
