/*
 * Shows the progress of a build install and carries the installer's calls from its worker thread
 * to the UI thread. Each call on the view becomes a queued event that works on a shared state
 * object, where guarded pointers tell whether the window and the UI root still exist. The window
 * has two endings: it deletes itself when the install ends, or stays until closed by hand if it is
 * showing the unchecked notice. Starting an install also wraps the caller's refresh so that it
 * takes the same route to the UI thread.
 */
#include "ui/download_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QPointer>

#include "app/install_workers.hpp"
#include "app/user_texts.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"

namespace mg {
namespace {

constexpr int window_width = 500;
constexpr int window_height = 100;
constexpr int bar_length = 300;
constexpr int bar_padding = 20;
constexpr int notice_margin = 20;

// Lives on the UI thread only; the view hands every change over to it. The launcher is read
// only while its UI root still stands, which it destroys when it ends.
struct DownloadWindowState {
    // A plain pointer that does not follow the launcher's lifetime, so check ui_root before using
    // it.
    LauncherApp* app;
    QPointer<QWidget> ui_root;
    // Becomes null by itself when the window is destroyed, which turns later progress calls into
    // no-ops.
    QPointer<DownloadWindow> download_window;
};

// Runs `change` on the UI thread, if the application still runs.
template <typename Change>
void on_ui_thread(Change change) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // Queued even when called on the UI thread, so the caller never waits for the change.
        // Changes posted from one thread run in the order they were posted, which keeps the
        // opening ahead of the progress that follows it.
        QMetaObject::invokeMethod(application, std::move(change), Qt::QueuedConnection);
    }
}

class QtDownloadView : public DownloadView {
  public:
    explicit QtDownloadView(LauncherApp& app)
        : state_(std::make_shared<DownloadWindowState>(
              DownloadWindowState{&app, app.ui_root, nullptr})) {}

    void open() override {
        hand_over([](DownloadWindowState& state) {
            // A second call while the window exists changes nothing, and no window is made once
            // the UI root is gone.
            if (state.ui_root && !state.download_window) {
                state.download_window = new DownloadWindow(*state.app);
                state.download_window->show();
            }
        });
    }

    void show_progress(int bar, const std::string& title) override {
        hand_over([bar, title = QString::fromStdString(title)](DownloadWindowState& state) {
            if (state.download_window) {
                state.download_window->show_progress(bar, title);
            }
        });
    }

    void show_unchecked(const std::string& because) override {
        hand_over([because](DownloadWindowState& state) {
            if (state.download_window) {
                state.download_window->show_unchecked(because);
            }
        });
    }

    void close() override {
        hand_over([](DownloadWindowState& state) {
            if (state.download_window) {
                state.download_window->end_install();
            }
        });
    }

  private:
    template <typename Change>
    void hand_over(Change change) {
        // Captures the shared pointer and not the view, so the state outlives a view that is
        // released before the event runs.
        on_ui_thread([state = state_, change] { change(*state); });
    }

    std::shared_ptr<DownloadWindowState> state_;
};

}  // namespace

DownloadWindow::DownloadWindow(LauncherApp& app) : QuitOnCloseWindow(app) {
    setObjectName("win_download");
    setWindowTitle("Chargement 0%");
    setGeometry(app.screen_width / 2 - window_width / 2, app.screen_height / 2 - window_height / 2,
                window_width, window_height);
    setFixedSize(window_width, window_height);

    auto* frame = new QFrame(this);
    frame->setObjectName("frame_windownload");
    frame->setStyleSheet("background-color: #000000;");
    // Integer arithmetic gives a 480 x 96 frame, placed at 10, 2.
    const int frame_width = window_width * 96 / 100;
    const int frame_height = window_height * 96 / 100;
    frame->setGeometry((window_width - frame_width) / 2, (window_height - frame_height) / 2,
                       frame_width, frame_height);

    progressbar_windownload_ = new QProgressBar(this);
    progressbar_windownload_->setObjectName("progressbar_windownload");
    progressbar_windownload_->setOrientation(Qt::Horizontal);
    progressbar_windownload_->setRange(0, 100);
    progressbar_windownload_->setValue(0);
    progressbar_windownload_->setTextVisible(false);
    // The bar keeps the height the current style asks for; its top edge is worked out from that,
    // leaving 20 pixels below it.
    const int bar_height = progressbar_windownload_->sizeHint().height();
    progressbar_windownload_->setGeometry((window_width - bar_length) / 2,
                                          window_height - bar_padding - bar_height, bar_length,
                                          bar_height);
    progressbar_windownload_->raise();

    // Empty and hidden unless the archive goes unchecked.
    label_windownload_notice_ = new QLabel(this);
    label_windownload_notice_->setObjectName("label_windownload_notice");
    label_windownload_notice_->setStyleSheet("color: #ffffff; background-color: #000000;");
    label_windownload_notice_->setWordWrap(true);
    label_windownload_notice_->setAlignment(Qt::AlignCenter);
    // The frame starts at y = 2, so the notice starts at 7 and ends 5 pixels above the bar.
    label_windownload_notice_->setGeometry(notice_margin, frame->y() + bar_padding / 4,
                                           window_width - 2 * notice_margin,
                                           progressbar_windownload_->y() - frame->y() -
                                               bar_padding / 2);
    label_windownload_notice_->hide();
}

// Sets the bar and the title only; a notice already shown stays visible.
void DownloadWindow::show_progress(int bar, const QString& title) {
    setWindowTitle(title);
    progressbar_windownload_->setValue(bar);
}

void DownloadWindow::show_unchecked(const std::string& because) {
    setWindowTitle(QString::fromUtf8(user_texts::download_unchecked_title.data(),
                                     static_cast<qsizetype>(
                                         user_texts::download_unchecked_title.size())));
    label_windownload_notice_->setText(
        QString::fromStdString(user_texts::download_unchecked_notice(because)));
    label_windownload_notice_->show();
    label_windownload_notice_->raise();
}

void DownloadWindow::end_install() {
    // isHidden tells whether the label itself was hidden, whatever the state of its window, so it
    // works as the record of whether show_unchecked ran.
    if (label_windownload_notice_->isHidden()) {
        // Destroyed rather than closed: the close handler would end the launcher.
        deleteLater();
        return;
    }
    // The player has yet to read that the archive went unchecked; nothing runs any more.
    install_ended_ = true;
}

// Before install_ended_ is set, the base class handles the close and ends the launcher. Afterwards
// the window accepts the event and deletes itself, leaving the launcher running.
void DownloadWindow::closeEvent(QCloseEvent* event) {
    if (!install_ended_) {
        QuitOnCloseWindow::closeEvent(event);
        return;
    }
    event->accept();
    deleteLater();
}

std::shared_ptr<DownloadView> make_download_window(LauncherApp& app) {
    return std::make_shared<QtDownloadView>(app);
}

void install_in_background(LauncherApp& app, const std::string& name, const std::string& tag,
                           std::function<void()> refresh) {
    // The worker calls the outer function, which only posts the inner one. The UI root is tested
    // inside the inner one, on the UI thread, because the launcher may end between the posting and
    // the run; app is touched only after that test.
    auto refresh_on_ui_thread = [&app, ui_root = app.ui_root, refresh = std::move(refresh)] {
        on_ui_thread([&app, ui_root, tick = refresh] {
            if (ui_root) {
                // Catches a failing refresh here, so its exception goes to the error report and
                // does not leave the queued call.
                guarded(app, tick)();
            }
        });
    };
    app.installs.launch(app.paths, app.settings, name, tag, make_download_window(app),
                        std::move(refresh_on_ui_thread));
}

}  // namespace mg
