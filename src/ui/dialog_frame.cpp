#include "ui/dialog_frame.hpp"

#include "ui/launcher_state.hpp"

namespace mg {

QWidget* make_dialog(const QString& name, const QString& title) {
    const LauncherState& state = launcher();
    auto* dialog = new QWidget(state.ui_root, Qt::Window);
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setGeometry(state.screen_width / 2 - 200, state.screen_height / 2 - 125, 400, 250);
    dialog->setFixedSize(400, 250);
    return dialog;
}

QPushButton* make_dialog_picture_button(QWidget* parent, const QString& name,
                                        const QPixmap& picture, const QString& text) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.size() + QSize(4, 4));
    button->setFlat(true);
    button->setStyleSheet("QPushButton { background-color: black; color: black; border: none; }");
    return button;
}

}  // namespace mg
