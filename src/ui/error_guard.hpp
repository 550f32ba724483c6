#pragma once

#include <QApplication>
#include <exception>
#include <utility>

#include "core/job.hpp"

namespace mg {

struct LauncherApp;

// Shows a failure in the launcher's error report (question box, optional feedback post).
void report_failure(LauncherApp& app, const std::exception& failure) noexcept;

// A job's failure goes to the error report, as a failing command's does; a job stopped because
// the launcher ends has nothing to report.
template <class Result>
void report_job_failure(LauncherApp& app, const JobEnd<Result>& end) {
    if (!end.failed() || end.stopped()) {
        return;
    }
    try {
        std::rethrow_exception(end.failure());
    } catch (const std::exception& failure) {
        report_failure(app, failure);
    }
}

// Wraps a UI callback (button command, timer, close handler) so that a failure reaches the
// error report of `app` and the event loop goes on. `app` must outlive the callback: connect it
// with a context object the UI root owns.
template <typename Callback>
auto guarded(LauncherApp& app, Callback callback) {
    return [&app, callback = std::move(callback)](auto&&... arguments) {
        try {
            callback(std::forward<decltype(arguments)>(arguments)...);
        } catch (const std::exception& failure) {
            report_failure(app, failure);
        }
    };
}

// The Qt application: a failure escaping any event handler also reaches the error report of
// the launcher it was told about, or the error output while there is none.
class LauncherApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports escaping failures to `app` from now on; nullptr to stop (before `app` ends).
    void report_failures_to(LauncherApp* app) { reported_to_ = app; }

  private:
    LauncherApp* reported_to_ = nullptr;
};

}  // namespace mg
