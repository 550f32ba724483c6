#pragma once

#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

namespace mg::testing {

// Answers the launcher's message boxes as a user would: a timer looks for a shown QMessageBox
// (it keeps firing inside the box's own event loop), records its title and text and clicks the
// next scripted button. A box with no scripted answer gets "No" (or its only button) and is
// recorded as unexpected.
class MessageBoxAnswerer : public QObject {
  public:
    struct Box {
        std::string title;
        std::string text;
        QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    };

    MessageBoxAnswerer();

    // Queues the buttons to click in the next boxes, in order.
    void answer(std::initializer_list<QMessageBox::StandardButton> buttons);

    const std::vector<Box>& boxes() const { return boxes_; }
    std::vector<std::string> titles() const;
    int unexpected() const { return unexpected_; }

  private:
    void look();

    QTimer timer_;
    std::deque<QMessageBox::StandardButton> script_;
    std::vector<Box> boxes_;
    int unexpected_ = 0;
};

}  // namespace mg::testing
