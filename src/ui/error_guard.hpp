#pragma once

#include <QApplication>
#include <exception>
#include <utility>

namespace mg {

// Shows a failure in the error report (question box, optional feedback post).
void report_failure(const std::exception& failure) noexcept;

// Wraps a UI callback (button command, timer, close handler) so that a failure reaches the
// error report and the event loop goes on.
template <typename Callback>
auto guarded(Callback callback) {
    return [callback = std::move(callback)](auto&&... arguments) {
        try {
            callback(std::forward<decltype(arguments)>(arguments)...);
        } catch (const std::exception& failure) {
            report_failure(failure);
        }
    };
}

// The application object: a failure escaping any event handler also reaches the report.
class LauncherApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mg
