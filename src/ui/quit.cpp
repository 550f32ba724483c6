#include "ui/quit.hpp"

#include <QCoreApplication>

#include "core/console.hpp"
#include "ui/launcher_state.hpp"

namespace mg {

void quit_app() {
    console_line("Fermeture en cours..");
    if (launcher().ui_root) {
        // Deferred: quit_app runs inside a window's close handler, which must return first.
        launcher().ui_root->deleteLater();
    }
    QCoreApplication::quit();
}

}  // namespace mg
