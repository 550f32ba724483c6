#include "message_box_answerer.hpp"

#include <QAbstractButton>
#include <QApplication>

namespace mg::testing {

MessageBoxAnswerer::MessageBoxAnswerer() {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::look);
    timer_.start();
}

void MessageBoxAnswerer::answer(std::initializer_list<QMessageBox::StandardButton> buttons) {
    script_.insert(script_.end(), buttons);
}

std::vector<std::string> MessageBoxAnswerer::titles() const {
    std::vector<std::string> titles;
    for (const auto& box : boxes_) {
        titles.push_back(box.title);
    }
    return titles;
}

void MessageBoxAnswerer::look() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) {
            continue;
        }
        box->setProperty("answered", true);
        QMessageBox::StandardButton button = QMessageBox::No;
        if (!script_.empty()) {
            button = script_.front();
            script_.pop_front();
        } else {
            ++unexpected_;
        }
        if (box->button(button) == nullptr) {
            // A box with one confirming button (the information box).
            button = box->standardButtons() & QMessageBox::Ok
                         ? QMessageBox::Ok
                         : QMessageBox::StandardButton(int(box->standardButtons()));
        }
        boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), button});
        if (QAbstractButton* target = box->button(button)) {
            target->click();
        }
        return;  // one box per look: the click may have opened or closed others
    }
}

}  // namespace mg::testing
