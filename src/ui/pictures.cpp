#include "ui/pictures.hpp"

#include <QImageReader>

#include "core/error.hpp"

namespace mg {
namespace {

QPixmap load_scaled(const char* file_name, int width, int height) {
    QImageReader reader(QString::fromUtf8(file_name));
    const QImage image = reader.read();
    if (image.isNull()) {
        throw LauncherError("FileNotFoundError", "cannot open picture '" + std::string(file_name) +
                                                     "': " + reader.errorString().toStdString());
    }
    return QPixmap::fromImage(
        image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

ButtonPictures load_button_pictures() {
    ButtonPictures pictures;
    pictures.picture_run_0 = load_scaled("run_button_0.png", 60, 25);
    pictures.picture_save_0 = load_scaled("save_button_0.png", 60, 25);
    pictures.picture_new_0 = load_scaled("new_button_0.png", 60, 25);
    pictures.picture_delete_0 = load_scaled("delete_button_0.png", 60, 25);
    pictures.picture_erase_0 = load_scaled("erase_button_0.png", 60, 25);
    pictures.picture_rename_0 = load_scaled("rename_button_0.png", 60, 25);
    pictures.picture_kill_0 = load_scaled("kill_button_0.png", 60, 25);
    pictures.picture_download_0 = load_scaled("download_button_0.png", 75, 25);
    return pictures;
}

}  // namespace mg
