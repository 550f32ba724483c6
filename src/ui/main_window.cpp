#include "ui/main_window.hpp"

#include <QCloseEvent>
#include <QWidget>

#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/quit.hpp"

namespace mg {
namespace {

// Until the full main window lands: an empty window whose close button ends the launcher.
class PlaceholderWindow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        guarded([] { quit_app(); })();
    }
};

}  // namespace

void start_win_menu() {
    delete launcher().win_loading;
    auto* window = new PlaceholderWindow(launcher().ui_root, Qt::Window);
    window->setObjectName("win_menu");
    window->setWindowTitle("Mossgrove Launcher");
    window->setFixedSize(800, 500);
    window->move(launcher().screen_width / 2 - 400, launcher().screen_height / 2 - 250);
    window->show();
}

}  // namespace mg
