#include "ui/error_guard.hpp"

#include "core/console.hpp"
#include "app/error_report.hpp"
#include "ui/launcher_state.hpp"
#include "ui/qt_interaction.hpp"

namespace mg {

void report_failure(const std::exception& failure) noexcept {
    try {
        show_error_report(failure, interaction(), launcher().settings);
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
        report_failure(failure);
        return false;
    }
}

}  // namespace mg
