#include "ui/qt_job_runner.hpp"

#include <QMetaObject>
#include <mutex>

namespace mg {

// Shared with the handlers on the worker thread, which may outlive the runner.
struct QtJobRunner::Relay {
    std::mutex mutex;
    QObject* target = nullptr;
};

QtJobRunner::QtJobRunner(JobQueue& queue, QObject* parent)
    : QObject(parent), queue_(queue), relay_(std::make_shared<Relay>()) {
    relay_->target = this;
}

QtJobRunner::~QtJobRunner() {
    // Taken under the lock, so no report is being posted to this object while it goes; Qt
    // discards the ones already posted along with it.
    std::lock_guard lock(relay_->mutex);
    relay_->target = nullptr;
}

void QtJobRunner::hand_over(const std::shared_ptr<Relay>& relay, std::function<void()> call) {
    std::lock_guard lock(relay->mutex);
    if (relay->target != nullptr) {
        QMetaObject::invokeMethod(relay->target, std::move(call), Qt::QueuedConnection);
    }
}

}  // namespace mg
