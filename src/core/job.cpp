#include "core/job.hpp"

#include <algorithm>

#include "core/console.hpp"

namespace mg {

JobControl::JobControl(std::stop_token stop, JobProgressHandler on_progress)
    : stop_(std::move(stop)), on_progress_(std::move(on_progress)) {}

void JobControl::stop_point() const {
    if (stop_.stop_requested()) {
        throw StopRequested{};
    }
}

void JobControl::report(double fraction, std::string status) {
    // NaN fails every comparison and so keeps the fraction reached.
    if (fraction > reached_) {
        reached_ = std::min(fraction, 1.0);
    }
    if (on_progress_) {
        on_progress_(JobProgress{reached_, std::move(status)});
    }
}

void Job::run(const std::stop_token& stop) noexcept {
    end(&stop);
}

void Job::drop() noexcept {
    end(nullptr);
}

void Job::end(const std::stop_token* stop) noexcept {
    // Taken out first, so a job ends once even when its end handler runs it again.
    auto body = std::exchange(body_, nullptr);
    if (!body) {
        return;
    }
    try {
        body(stop);
    } catch (const std::exception& failure) {
        console_error("the end of job '" + name_ + "' failed: " + failure.what());
    } catch (...) {
        console_error("the end of job '" + name_ + "' failed");
    }
}

}  // namespace mg
