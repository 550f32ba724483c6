#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Ends the program as soon as a top-level window named `name` (any, when empty) is first
// painted: the moment a player would see it.
class QuitOnFirstPaint : public QObject {
  public:
    explicit QuitOnFirstPaint(QString name) : name_(std::move(name)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() &&
                (name_.isEmpty() || widget->objectName() == name_)) {
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

  private:
    QString name_;
};
