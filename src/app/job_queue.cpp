#include "app/job_queue.hpp"

#include <utility>

namespace mg {

JobQueue::JobQueue() : worker_([this](const std::stop_token& stop) { work(stop); }) {}

JobQueue::~JobQueue() {
    stop();
}

void JobQueue::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            waiting_.push_back(std::move(job));
            job_given_.notify_one();
            return;
        }
    }
    job.drop();
}

bool JobQueue::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || !waiting_.empty();
}

bool JobQueue::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::size_t JobQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void JobQueue::wait_until_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && waiting_.empty(); });
}

void JobQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        // From here on submit drops, so the worker's last sweep below sees every job given.
        stopping_ = true;
    }
    // The running job sees the stop through its token; a waiting worker through the flag.
    worker_.request_stop();
    job_given_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void JobQueue::work(const std::stop_token& stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // A plain wait on a flag: waiting on the stop token through condition_variable_any
            // hung the queue in the mingw-w64 build under Wine.
            job_given_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                break;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = true;
        }
        job.run(stop);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            idle_.notify_all();
        }
    }

    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        left = std::exchange(waiting_, {});
        running_ = !left.empty();
    }
    for (Job& job : left) {
        job.drop();
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    idle_.notify_all();
}

}  // namespace mg
