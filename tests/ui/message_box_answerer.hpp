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
// next scripted button. A box with no scripted answer gets `unscripted` (or its only button)
// and is counted as unexpected.
class MessageBoxAnswerer : public QObject {
  public:
    struct Seen {
        std::string title;
        std::string text;
        QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    };

    explicit MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> script = {},
                                QMessageBox::StandardButton unscripted = QMessageBox::Yes);

    // Queues the buttons to click in the next boxes, in order.
    void answer(std::initializer_list<QMessageBox::StandardButton> buttons);

    const std::vector<Seen>& seen() const { return seen_; }
    const std::vector<Seen>& boxes() const { return seen_; }
    std::vector<std::string> titles() const;
    int unexpected() const { return unexpected_; }

  private:
    void answer_open_box();

    std::deque<QMessageBox::StandardButton> script_;
    QMessageBox::StandardButton unscripted_;
    std::vector<Seen> seen_;
    int unexpected_ = 0;
    QTimer timer_;
};

}  // namespace mg::testing
