/*
 * Reads the PNG files of the buttons and makes the flat buttons that show them.
 * load_button_pictures sends each file through load_scaled, which decodes it with read_png and
 * throws on a null image. make_picture_button takes its size from the pixmap, so the sizes given
 * at loading decide the sizes on screen.
 */
#include "ui/pictures.hpp"

#include <QImageReader>

#include "core/error.hpp"
#include "core/text_paths.hpp"

namespace mg {
namespace {

QPixmap load_scaled(const std::filesystem::path& folder, const char* file_name, int width,
                    int height) {
    QString why;
    const QImage image = read_png(folder / file_name, &why);
    if (image.isNull()) {
        throw LauncherError(
            ErrorKind::file_not_found,
            "cannot open picture '" + std::string(file_name) + "': " + why.toStdString());
    }
    // The aspect ratio is ignored to hit the exact size: a 100 x 100 source is squeezed to 60 x 25
    // rather than fitted as 25 x 25.
    return QPixmap::fromImage(
        image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QImage read_png(const std::filesystem::path& file, QString* why) {
    // Read as PNG straight away: guessing the format would first ask every image plug-in
    // installed (loading each, and the libraries they need) whether it knows the file.
    QImageReader reader(QString::fromStdString(utf8_from_path(file)), "png");
    // Naming the format is not enough: with detection left on, the reader may still try other
    // formats when the PNG handler declines the file.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() && why != nullptr) {
        *why = reader.errorString();
    }
    return image;
}

ButtonPictures load_button_pictures(const std::filesystem::path& folder) {
    // The first unreadable file ends the loading, and the pictures read before it are dropped with
    // this local.
    ButtonPictures pictures;
    pictures.picture_run_0 = load_scaled(folder, "run_button_0.png", 60, 25);
    pictures.picture_save_0 = load_scaled(folder, "save_button_0.png", 60, 25);
    pictures.picture_new_0 = load_scaled(folder, "new_button_0.png", 60, 25);
    pictures.picture_delete_0 = load_scaled(folder, "delete_button_0.png", 60, 25);
    pictures.picture_erase_0 = load_scaled(folder, "erase_button_0.png", 60, 25);
    pictures.picture_rename_0 = load_scaled(folder, "rename_button_0.png", 60, 25);
    pictures.picture_kill_0 = load_scaled(folder, "kill_button_0.png", 60, 25);
    pictures.picture_download_0 = load_scaled(folder, "download_button_0.png", 75, 25);
    pictures.picture_backups_0 = load_scaled(folder, "backups_button_0.png", 60, 25);
    pictures.picture_restore_0 = load_scaled(folder, "restore_button_0.png", 60, 25);
    pictures.picture_cloud_0 = load_scaled(folder, "cloud_button_0.png", 60, 25);
    pictures.picture_push_0 = load_scaled(folder, "push_button_0.png", 60, 25);
    pictures.picture_pull_0 = load_scaled(folder, "pull_button_0.png", 60, 25);
    pictures.picture_choose_0 = load_scaled(folder, "choose_button_0.png", 60, 25);
    return pictures;
}

QPushButton* make_picture_button(QWidget* parent, const QString& name, const QPixmap& picture,
                                 const QString& text) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // Set as the accessible name only; as button text it would be drawn beside the picture.
    button->setAccessibleName(text);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    // Leaves 2 pixels around the picture on each side: 60 x 25 gives a button of 64 x 29.
    button->setFixedSize(picture.size() + QSize(4, 4));
    button->setFlat(true);
    button->setStyleSheet("QPushButton { background-color: black; color: black; border: none; }");
    return button;
}

}  // namespace mg
