#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "app/job_queue.hpp"
#include "core/job.hpp"

namespace mg {

// Runs jobs on a JobQueue and hands what they report over to the thread this runner lives on,
// the UI thread: each progress report, in order, then the end, each called from that thread's
// event loop, so the handlers may touch widgets and hand a failure to the error report. Reports
// that arrive once the runner is gone are dropped; the jobs themselves belong to the queue.
class QtJobRunner : public QObject {
  public:
    explicit QtJobRunner(JobQueue& queue, QObject* parent = nullptr);
    ~QtJobRunner() override;

    // UI thread. Queues a job running `work` (see core/job.hpp) and returns at once.
    template <class Work, class Result = JobResultOf<Work>>
    void run(std::string name, Work work, JobProgressHandler on_progress,
             std::type_identity_t<Job::EndHandler<Result>> on_end) {
        submit(Job(std::move(name), std::move(work), here(std::move(on_progress)),
                   here(std::move(on_end))));
    }

    // UI thread. Queues a job made elsewhere (make_run_job, make_sync_job) whose handlers were
    // wrapped with here().
    void submit(Job job) { queue_.submit(std::move(job)); }

    // A handler that, called on any thread, has `handler` called with the same report on this
    // runner's thread. An empty handler stays empty.
    JobProgressHandler here(JobProgressHandler handler) const {
        return relayed<const JobProgress&>(std::move(handler));
    }
    template <class Result>
    Job::EndHandler<Result> here(Job::EndHandler<Result> handler) const {
        return relayed<JobEnd<Result>>(std::move(handler));
    }

    // Any thread. A job is running or waiting in the queue, whoever gave it.
    bool busy() const { return queue_.busy(); }

  private:
    struct Relay;

    // Posts `call` to the runner's thread, unless the runner is gone.
    static void hand_over(const std::shared_ptr<Relay>& relay, std::function<void()> call);

    template <class Report, class Handler>
    Handler relayed(Handler handler) const {
        if (!handler) {
            return handler;
        }
        return [relay = relay_, handler = std::move(handler)](Report report) {
            hand_over(relay, [handler, report = std::decay_t<Report>(report)] { handler(report); });
        };
    }

    JobQueue& queue_;
    std::shared_ptr<Relay> relay_;
};

}  // namespace mg
