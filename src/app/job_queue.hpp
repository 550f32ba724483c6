#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "core/job.hpp"

namespace mg {

// Runs jobs on one worker thread of its own, one at a time, in the order they were given. The
// load of Run and the sync both change the live save folder or a slot from it, so they go
// through the one queue and never overlap. A job's progress and end handlers run on the worker
// thread (see core/job.hpp). Every job given to the queue ends exactly once: it runs, or it is
// dropped (ends stopped) when the queue stops first.
class JobQueue {
  public:
    // Starts the worker thread.
    JobQueue();
    // stop().
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Any thread. Queues `job` after the jobs given before and returns at once. Once the queue
    // has begun to stop, the job is dropped at once, on the calling thread.
    void submit(Job job);

    // Any thread. A job is running, or waiting to run. A job counts as running until its end
    // handler has returned.
    bool busy() const;
    bool running() const;
    // Jobs waiting to run, the running one not counted.
    std::size_t waiting() const;

    // Waits until no job runs or waits. Never from a job's own handlers: it would wait for itself.
    void wait_until_idle();

    // At the end of the launcher. Requests the running job's stop (its work gives up at its next
    // stop point), then drops the waiting jobs in order, each ending stopped on the worker
    // thread, and waits for the worker thread to end. Later calls do nothing. Never from the
    // worker thread (a job's handlers).
    void stop();

  private:
    void work(const std::stop_token& stop);

    mutable std::mutex mutex_;
    std::condition_variable job_given_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    // Last, so that it starts once everything it uses is ready.
    std::jthread worker_;
};

}  // namespace mg
