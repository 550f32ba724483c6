#include "ui/error_guard.hpp"

#include "app/error_report.hpp"
#include "core/console.hpp"
#include "ui/launcher_app.hpp"

namespace mg {

void report_failure(LauncherApp& app, const std::exception& failure) noexcept {
    try {
        show_error_report(failure, app.interaction, app.settings);
    } catch (const std::exception& report_failure) {
        // The report itself failed (no screen for the box): the console still tells.
        console_error(full_failure_report(failure));
        console_error(short_failure_message(report_failure));
    }
}

bool LauncherApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        if (reported_to_ != nullptr) {
            report_failure(*reported_to_, failure);
        } else {
            console_error(full_failure_report(failure));
        }
        return false;
    }
}

}  // namespace mg
