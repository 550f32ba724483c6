#pragma once

#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/stop_requested.hpp"

namespace mg {

// How far a job has come: `fraction` from 0 to 1, and a line saying what it does now.
struct JobProgress {
    double fraction = 0;
    std::string status;
};

using JobProgressHandler = std::function<void(const JobProgress&)>;

// What a job's work is handed, on the thread that runs it.
class JobControl {
  public:
    // No stop request and nobody listening: for calling a job's work directly, to the end.
    JobControl() = default;
    JobControl(std::stop_token stop, JobProgressHandler on_progress);

    const std::stop_token& stop_token() const noexcept { return stop_; }
    bool stop_requested() const noexcept { return stop_.stop_requested(); }

    // Throws StopRequested once a stop has been requested. Work calls it between its steps,
    // only where giving up leaves everything whole.
    void stop_point() const;

    // Hands `status` and `fraction`, clamped into 0..1 and never below one reported before, to
    // the progress handler, at once and on this thread. What the handler throws fails the work.
    void report(double fraction, std::string status);

  private:
    std::stop_token stop_;
    JobProgressHandler on_progress_;
    double reached_ = 0;
};

// The result of work that returns nothing.
struct Done {};

template <class Work>
using JobResultOf = std::conditional_t<std::is_void_v<std::invoke_result_t<Work&, JobControl&>>,
                                       Done, std::invoke_result_t<Work&, JobControl&>>;

// How a job ended: the value its work returned, or the exception that ended it. A job that gave
// up at a stop request, or was dropped before it began, ended with StopRequested.
template <class Result>
class JobEnd {
  public:
    explicit JobEnd(Result result) : outcome_(std::in_place_index<0>, std::move(result)) {}
    explicit JobEnd(std::exception_ptr failure)
        : outcome_(std::in_place_index<1>, std::move(failure)) {}

    bool failed() const noexcept { return outcome_.index() == 1; }
    // Failed with StopRequested: the launcher is ending, nothing to report.
    bool stopped() const {
        if (!failed()) {
            return false;
        }
        try {
            std::rethrow_exception(failure());
        } catch (const StopRequested&) {
            return true;
        } catch (...) {
            return false;
        }
    }
    // The exception, for the error report; null when the job succeeded.
    std::exception_ptr failure() const noexcept {
        return failed() ? std::get<1>(outcome_) : nullptr;
    }
    // The result; rethrows the failure when the job failed.
    const Result& result() const {
        if (failed()) {
            std::rethrow_exception(failure());
        }
        return std::get<0>(outcome_);
    }

  private:
    std::variant<Result, std::exception_ptr> outcome_;
};

// A piece of long work that runs once, on whichever thread runs it (see app/job_queue.hpp),
// and always ends exactly once: its end handler receives what the work returned, what it threw,
// or StopRequested when it never ran. The handlers run on the thread that runs the job; a
// front that shows them hands them over to its own thread. Move only, so it cannot run twice.
class Job {
  public:
    template <class Result>
    using EndHandler = std::function<void(JobEnd<Result>)>;

    Job() = default;
    // `work` is called as work(JobControl&) and may return a value or nothing (Done).
    // `on_progress` may be empty. `name` says which job it is in the error output.
    template <class Work, class Result = JobResultOf<Work>>
    Job(std::string name, Work work, JobProgressHandler on_progress,
        std::type_identity_t<EndHandler<Result>> on_end)
        : name_(std::move(name)),
          body_([work = std::move(work), on_progress = std::move(on_progress),
                 on_end = std::move(on_end)](const std::stop_token* stop) mutable {
              JobEnd<Result> end = outcome<Result>(work, stop, std::move(on_progress));
              if (on_end) {
                  on_end(std::move(end));
              }
          }) {}

    Job(Job&&) noexcept = default;
    Job& operator=(Job&&) noexcept = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    const std::string& name() const noexcept { return name_; }
    // Not yet run nor dropped.
    bool pending() const noexcept { return static_cast<bool>(body_); }

    // Runs the work on the calling thread, then hands its end to the end handler. With `stop`
    // requested already, the work does not start and the job ends stopped. Does nothing once the
    // job has ended. Never throws: a handler that throws has its failure written to the error
    // output.
    void run(const std::stop_token& stop) noexcept;

    // Ends the job without running its work: it ends stopped. Does nothing once it has ended.
    void drop() noexcept;

  private:
    template <class Result, class Work>
    static JobEnd<Result> outcome(Work& work, const std::stop_token* stop,
                                  JobProgressHandler on_progress) {
        if (stop == nullptr || stop->stop_requested()) {
            return JobEnd<Result>(std::make_exception_ptr(StopRequested{}));
        }
        try {
            JobControl control(*stop, std::move(on_progress));
            if constexpr (std::is_void_v<std::invoke_result_t<Work&, JobControl&>>) {
                work(control);
                return JobEnd<Result>(Result{});
            } else {
                return JobEnd<Result>(work(control));
            }
        } catch (...) {
            return JobEnd<Result>(std::current_exception());
        }
    }

    void end(const std::stop_token* stop) noexcept;

    std::string name_;
    // Null for a dropped job; emptied by its first end.
    std::function<void(const std::stop_token*)> body_;
};

}  // namespace mg
