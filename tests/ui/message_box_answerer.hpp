#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include <QMessageBox>

namespace mg::testing {

// Answers the launcher's message boxes as a user would: while it lives, every message box that
// opens is recorded and answered with the next scripted button (Yes when the script is empty).
class MessageBoxAnswerer : public QObject {
public:
    struct Seen {
        std::string title;
        std::string text;
    };

    explicit MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> script = {});

    const std::vector<Seen>& seen() const { return seen_; }

private:
    void answer_open_boxes();

    std::deque<QMessageBox::StandardButton> script_;
    std::vector<Seen> seen_;
    QTimer timer_;
};

}  // namespace mg::testing
