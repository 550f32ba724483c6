#include "message_box_answerer.hpp"

#include <QAbstractButton>
#include <QApplication>

namespace mg::testing {

MessageBoxAnswerer::MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> script)
    : script_(std::move(script)) {
    // A message box runs its own event loop, so this timer keeps firing while one is open.
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::answer_open_boxes);
    timer_.start(20);
}

void MessageBoxAnswerer::answer_open_boxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) {
            continue;
        }
        seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        QMessageBox::StandardButton wanted = QMessageBox::Yes;
        if (!script_.empty()) {
            wanted = script_.front();
            script_.pop_front();
        }
        QAbstractButton* button = box->button(wanted);
        if (button == nullptr) {
            button = box->buttons().isEmpty() ? nullptr : box->buttons().front();
        }
        if (button != nullptr) {
            button->click();
        }
    }
}

}  // namespace mg::testing
