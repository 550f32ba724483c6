#include "ui/download_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include "app/install_workers.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/quit.hpp"

namespace mg {
namespace {

constexpr int window_width = 500;
constexpr int window_height = 100;
constexpr int bar_length = 300;
constexpr int bar_padding = 20;

// Closing the window by hand ends the launcher; the installer closes it by destroying it.
class WinDownload : public QWidget {
  public:
    explicit WinDownload(QWidget* owner) : QWidget(owner, Qt::Window) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        guarded([] { quit_app(); })();
    }
};

// Lives on the UI thread only; the view hands every change over to it.
struct DownloadWindowWidgets {
    QPointer<QWidget> win_download;
    QPointer<QProgressBar> progressbar_windownload;
};

void build_window(DownloadWindowWidgets& widgets) {
    if (!launcher().ui_root || widgets.win_download) {
        return;
    }
    auto* window = new WinDownload(launcher().ui_root);
    window->setObjectName("win_download");
    window->setWindowTitle("Chargement 0%");
    window->setGeometry(launcher().screen_width / 2 - window_width / 2,
                        launcher().screen_height / 2 - window_height / 2, window_width,
                        window_height);
    window->setFixedSize(window_width, window_height);

    auto* frame = new QFrame(window);
    frame->setObjectName("frame_windownload");
    frame->setStyleSheet("background-color: #000000;");
    const int frame_width = window_width * 96 / 100;
    const int frame_height = window_height * 96 / 100;
    frame->setGeometry((window_width - frame_width) / 2, (window_height - frame_height) / 2,
                       frame_width, frame_height);

    auto* bar = new QProgressBar(window);
    bar->setObjectName("progressbar_windownload");
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    const int bar_height = bar->sizeHint().height();
    bar->setGeometry((window_width - bar_length) / 2, window_height - bar_padding - bar_height,
                     bar_length, bar_height);
    bar->raise();

    widgets.win_download = window;
    widgets.progressbar_windownload = bar;
    window->show();
}

class QtDownloadView : public DownloadView {
  public:
    void open() override {
        hand_over([](DownloadWindowWidgets& widgets) { build_window(widgets); });
    }

    void show_progress(int bar, const std::string& title) override {
        hand_over([bar, title = QString::fromStdString(title)](DownloadWindowWidgets& widgets) {
            if (widgets.win_download) {
                widgets.win_download->setWindowTitle(title);
                widgets.progressbar_windownload->setValue(bar);
            }
        });
    }

    void close() override {
        hand_over([](DownloadWindowWidgets& widgets) {
            if (widgets.win_download) {
                // Destroyed rather than closed: the close handler would end the launcher.
                widgets.win_download->deleteLater();
            }
        });
    }

  private:
    template <typename Change>
    void hand_over(Change change) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            application, [widgets = widgets_, change]() { change(*widgets); },
            Qt::QueuedConnection);
    }

    std::shared_ptr<DownloadWindowWidgets> widgets_ = std::make_shared<DownloadWindowWidgets>();
};

}  // namespace

std::shared_ptr<DownloadView> make_download_window() {
    return std::make_shared<QtDownloadView>();
}

void install_in_background(const std::string& name, const std::string& tag,
                           std::function<void()> refresh) {
    auto on_ui_thread = [refresh = std::move(refresh)] {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [tick = guarded(refresh)] { tick(); }, Qt::QueuedConnection);
        }
    };
    launch_install(launcher().paths, launcher().settings, name, tag, make_download_window(),
                   std::move(on_ui_thread));
}

}  // namespace mg
