#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>

// Ends the program as soon as a top-level window named `name` (any, when empty) is first
// painted: the moment a player would see it. With MOSSGROVE_BENCH_PAINTED naming a file, that
// moment is written there first (the steady clock's nanoseconds, CLOCK_MONOTONIC on Linux), so
// the start-up can be timed without the program's own ending.
class QuitOnFirstPaint : public QObject {
  public:
    explicit QuitOnFirstPaint(QString name) : name_(std::move(name)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() &&
                (name_.isEmpty() || widget->objectName() == name_)) {
                if (const char* file = std::getenv("MOSSGROVE_BENCH_PAINTED")) {
                    std::ofstream(file) << std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count();
                }
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

  private:
    QString name_;
};
