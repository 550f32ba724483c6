#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace mg {

// The common frame of the name dialogs: a 400 x 250 window in the middle of the screen, owned by
// the UI root, not resizable, destroyed when closed.
QWidget* make_dialog(const QString& name, const QString& title);

// A button that shows only `picture`; `text` names it for screen readers.
QPushButton* make_dialog_picture_button(QWidget* parent, const QString& name,
                                        const QPixmap& picture, const QString& text);

}  // namespace mg
