/*
 * Drives JobQueue through its public calls and checks that jobs run one at a time in the order
 * given, that progress and failures reach the callbacks, and that a stop ends waiting jobs without
 * running them. Gate holds a job at a known point, so a test can look at the queue or stop it
 * while that job is surely running. Log gathers what jobs and callbacks did, so their order can be
 * compared as one list. Callbacks capture locals by reference, so each test drains or destroys its
 * queue before those locals go away.
 */
#include "app/job_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/error.hpp"
#include "error_kind_printing.hpp"

namespace mg {
namespace {

// A gate a job waits at until the test opens it, or until the job's stop is requested.
class Gate {
  public:
    // The flag stays set, so a job that reaches the gate after this call passes without blocking.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Returns whether the gate opened (false: the stop came first).
    bool pass(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        entered_ = true;
        // Both flags share one condition variable. With notify_one the wake-up could go to a
        // waiter whose own flag is still false, and the right one would sleep on.
        changed_.notify_all();
        // On a stop request the wait returns the current value of the predicate, so a gate that is
        // already open still counts as passed.
        return changed_.wait(lock, stop, [this] { return open_; });
    }
    // Returns once the worker has taken the job off the queue and is inside it. There is no
    // timeout, so some job must reach pass().
    void wait_until_entered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }

  private:
    std::mutex mutex_;
    // The plain std::condition_variable has no wait that takes a stop token.
    std::condition_variable_any changed_;
    bool open_ = false;
    bool entered_ = false;
};

// Everything the jobs of one test did, in the order it happened.
struct Log {
    std::mutex mutex;
    // Tests read this without the lock, which is sound only once the queue is idle or destroyed.
    std::vector<std::string> events;
    void add(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
};

TEST(JobQueue, RunsJobsOneAtATimeInTheOrderGivenOnOneWorkerThread) {
    JobQueue queue;
    Log log;
    std::atomic<int> in_flight{0};
    std::atomic<int> most_in_flight{0};
    std::mutex threads_mutex;
    std::vector<std::thread::id> threads;
    constexpr int count = 30;
    for (int i = 0; i < count; ++i) {
        queue.submit(Job(
            "job " + std::to_string(i),
            [&, i](JobControl&) {
                const int now = ++in_flight;
                int most = most_in_flight.load();
                // A failed exchange reloads most, so the loop ends when this value is stored or a
                // value at least as high is already there. With now = 2 and most = 1 it stores 2,
                // which would show an overlap.
                while (now > most && !most_in_flight.compare_exchange_weak(most, now)) {
                }
                // Gives a second worker, if there were one, the chance to overlap with this job.
                std::this_thread::yield();
                log.add("run " + std::to_string(i));
                {
                    std::lock_guard lock(threads_mutex);
                    threads.push_back(std::this_thread::get_id());
                }
                --in_flight;
                return i;
            },
            nullptr, [&](JobEnd<int> end) { log.add("end " + std::to_string(end.result())); }));
    }
    queue.wait_until_idle();

    // The expected list is run 0, end 0, run 1, end 1 and so on: the end callback of a job has to
    // finish before the next job starts.
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        expected.push_back("run " + std::to_string(i));
        expected.push_back("end " + std::to_string(i));
    }
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(most_in_flight.load(), 1);
    // Stops the test on a wrong count, so front() below has an element to return.
    ASSERT_EQ(threads.size(), static_cast<std::size_t>(count));
    for (const auto& id : threads) {
        EXPECT_EQ(id, threads.front());
    }
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_FALSE(queue.busy());
}

TEST(JobQueue, DeliversProgressInOrderBeforeTheEndAndCarriesAFailure) {
    JobQueue queue;
    Log log;
    std::promise<std::exception_ptr> failure;
    queue.submit(Job(
        "copy",
        [](JobControl& control) {
            control.report(0.25, "backup");
            control.report(0.75, "copy");
            throw LauncherError(ErrorKind::copy, "2 entries could not be copied");
        },
        [&](const JobProgress& progress) {
            log.add(progress.status + " " + std::to_string(progress.fraction));
        },
        [&](JobEnd<Done> end) {
            log.add("end");
            failure.set_value(end.failure());
        }));
    // The promise is set inside the end callback, which may still be returning when get() comes
    // back. Waiting for idle lets it finish before the log is read.
    const std::exception_ptr carried = failure.get_future().get();
    queue.wait_until_idle();

    // std::to_string prints a double with six decimals, so 0.25 becomes 0.250000.
    EXPECT_EQ(log.events, (std::vector<std::string>{"backup 0.250000", "copy 0.750000", "end"}));
    // Rethrowing a null exception_ptr is undefined, so the test must not go on without one.
    ASSERT_TRUE(carried);
    try {
        std::rethrow_exception(carried);
    } catch (const LauncherError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::copy);
        EXPECT_STREQ(error.what(), "2 entries could not be copied");
    }
}

TEST(JobQueue, SaysWhetherAJobRunsOrWaits) {
    JobQueue queue;
    EXPECT_FALSE(queue.busy());
    Gate gate;
    queue.submit(Job(
        "held", [&](JobControl& control) { gate.pass(control.stop_token()); }, nullptr, nullptr));
    queue.submit(Job(
        "next", [](JobControl&) {}, nullptr, nullptr));
    // Until the first job is at the gate it might still be counted as waiting, and waiting() could
    // give 2 instead of 1.
    gate.wait_until_entered();
    EXPECT_TRUE(queue.busy());
    EXPECT_TRUE(queue.running());
    EXPECT_EQ(queue.waiting(), 1u);

    gate.open();
    queue.wait_until_idle();
    EXPECT_FALSE(queue.busy());
    EXPECT_FALSE(queue.running());
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST(JobQueue, StoppingAsksTheRunningJobToStopAndEndsEveryWaitingJobWithoutRunningIt) {
    Log log;
    Gate gate;
    // Held by pointer so that the test can destroy the queue with reset() and read the log
    // afterwards.
    auto queue = std::make_unique<JobQueue>();
    // The returned callback keeps its own copy of the name, because it runs after this call has
    // returned.
    const auto end_logger = [&log](const std::string& name) {
        return [&log, name](JobEnd<Done> end) {
            log.add(name + (end.stopped() ? " stopped" : end.failed() ? " failed" : " done"));
        };
    };
    queue->submit(Job(
        "running",
        [&](JobControl& control) {
            // Nothing opens the gate in this test, so pass() can return only through the stop,
            // with false.
            log.add(gate.pass(control.stop_token()) ? "gate opened" : "saw the stop");
            control.stop_point();
        },
        nullptr, end_logger("running")));
    for (const char* name : {"waiting 1", "waiting 2"}) {
        queue->submit(Job(
            name, [&log, name](JobControl&) { log.add(std::string(name) + " ran"); }, nullptr,
            end_logger(name)));
    }
    gate.wait_until_entered();

    queue->stop();
    EXPECT_FALSE(queue->busy());
    // Given after the stop: ends at once, on this thread, without running.
    queue->submit(Job(
        "late", [&log](JobControl&) { log.add("late ran"); }, nullptr, end_logger("late")));
    queue->stop();  // a second stop does nothing
    queue.reset();  // nor does the destructor's

    EXPECT_EQ(log.events,
              (std::vector<std::string>{"saw the stop", "running stopped", "waiting 1 stopped",
                                        "waiting 2 stopped", "late stopped"}));
}

TEST(JobQueue, JobsGivenFromManyThreadsAllEndOnce) {
    std::atomic<int> ends{0};
    std::atomic<int> runs{0};
    constexpr int threads = 4;
    constexpr int per_thread = 50;
    {
        JobQueue queue;
        std::vector<std::jthread> givers;
        for (int t = 0; t < threads; ++t) {
            givers.emplace_back([&] {
                for (int i = 0; i < per_thread; ++i) {
                    queue.submit(Job(
                        "job", [&](JobControl&) { ++runs; }, nullptr,
                        [&](JobEnd<Done>) { ++ends; }));
                }
            });
        }
        // The threads use the queue by reference, so they have to be finished before it is
        // destroyed.
        givers.clear();  // joins
        // The queue ends here, with jobs perhaps still waiting: they end stopped.
    }
    // All 4 * 50 = 200 jobs must have ended by the time the destructor returns. How many of them
    // ran depends on timing, so that count has only an upper bound.
    EXPECT_EQ(ends.load(), threads * per_thread);
    EXPECT_LE(runs.load(), threads * per_thread);
}

}  // namespace
}  // namespace mg
