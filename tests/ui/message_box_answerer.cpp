#include "message_box_answerer.hpp"

#include <QAbstractButton>
#include <QApplication>

namespace mg::testing {

MessageBoxAnswerer::MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> script,
                                       QMessageBox::StandardButton unscripted)
    : script_(std::move(script)), unscripted_(unscripted) {
    // A message box runs its own event loop, so this timer keeps firing while one is open.
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::answer_open_box);
    timer_.start(20);
}

void MessageBoxAnswerer::answer(std::initializer_list<QMessageBox::StandardButton> buttons) {
    script_.insert(script_.end(), buttons);
}

std::vector<std::string> MessageBoxAnswerer::titles() const {
    std::vector<std::string> titles;
    for (const auto& box : seen_) {
        titles.push_back(box.title);
    }
    return titles;
}

void MessageBoxAnswerer::answer_open_box() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) {
            continue;
        }
        box->setProperty("answered", true);
        QMessageBox::StandardButton wanted = unscripted_;
        if (!script_.empty()) {
            wanted = script_.front();
            script_.pop_front();
        } else {
            ++unexpected_;
        }
        QAbstractButton* button = box->button(wanted);
        if (button == nullptr && !box->buttons().isEmpty()) {
            // A box with one confirming button (the information box).
            button = box->buttons().front();
            wanted = box->standardButton(button);
        }
        seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), wanted});
        if (button != nullptr) {
            button->click();
        }
        return;  // one box per look: the click may have opened or closed others
    }
}

}  // namespace mg::testing
