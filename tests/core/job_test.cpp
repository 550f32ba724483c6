/*
 * Checks how a job runs its work and reports its end. A job is built from a name, the work, a
 * progress handler and an end handler, where either handler may be null, and is then ended by run
 * with a stop token or by drop. The work talks to the job through a JobControl, and the end
 * handler gets a JobEnd that yields the result or throws what ended the work. The tests run the
 * job on their own thread, so the captured variables need no lock.
 */
#include "core/job.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace mg {
namespace {

// What a job's end said, read back in the test.
struct SeenEnd {
    bool failed = false;
    bool stopped = false;
    // Empty unless the work returned a value.
    std::optional<int> result;
    // Empty after a success, "stop" after a stop, otherwise the name of the error's kind.
    std::string failure_kind;
};

// Asking a failed end for its result throws the failure, so the kind is learnt by catching it. The
// two flags are read first and need no exception. An exception of a type not caught here would
// escape.
SeenEnd seen(const JobEnd<int>& end) {
    SeenEnd out{end.failed(), end.stopped(), std::nullopt, ""};
    try {
        out.result = end.result();
    } catch (const LauncherError& failure) {
        out.failure_kind = error_kind_name(failure.kind());
    } catch (const StopRequested&) {
        out.failure_kind = "stop";
    }
    return out;
}

TEST(Job, EndsOnceWithTheResultTheFailureOrAStop) {
    struct Case {
        const char* what;
        std::function<int(JobControl&)> work;
        // Requests the stop before run is called, so the token is already set when the job looks
        // at it.
        bool stop_before;
        // Ends the job with drop in place of run.
        bool drop;
        SeenEnd expected;
        bool work_runs;
    };
    const std::vector<Case> cases = {
        {"returns", [](JobControl&) { return 7; }, false, false, {false, false, 7, ""}, true},
        {"throws",
         [](JobControl&) -> int { throw LauncherError(ErrorKind::copy, "slot folder gone"); },
         false,
         false,
         {true, false, std::nullopt, "CopyError"},
         true},
        {"stop requested before it began",
         [](JobControl&) { return 1; },
         true,
         false,
         {true, true, std::nullopt, "stop"},
         false},
        {"dropped",
         [](JobControl&) { return 1; },
         false,
         true,
         {true, true, std::nullopt, "stop"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false;
        std::vector<SeenEnd> ends;
        // The work returns int, so the end handler takes a JobEnd<int>. The null stands for no
        // progress handler.
        Job job(
            "test",
            [&](JobControl& control) {
                ran = true;
                return c.work(control);
            },
            nullptr, [&](JobEnd<int> end) { ends.push_back(seen(end)); });
        std::stop_source stop;
        if (c.stop_before) {
            stop.request_stop();
        }
        EXPECT_TRUE(job.pending());
        if (c.drop) {
            job.drop();
        } else {
            job.run(stop.get_token());
        }
        // A second end does nothing.
        job.run(std::stop_source().get_token());
        job.drop();

        EXPECT_FALSE(job.pending());
        EXPECT_EQ(ran, c.work_runs);
        // One end in spite of three calls: the first run or drop, then another run and another
        // drop. The ASSERT also guards the reads of ends[0] below.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].failed, c.expected.failed);
        // A stop counts as a failure too: the stopped and dropped cases expect both flags to be
        // true.
        EXPECT_EQ(ends[0].stopped, c.expected.stopped);
        EXPECT_EQ(ends[0].result, c.expected.result);
        EXPECT_EQ(ends[0].failure_kind, c.expected.failure_kind);
    }
}

TEST(Job, AStopRequestedWhileItRunsReachesTheWork) {
    std::stop_source stop;
    // Starts as true so that the test fails if the work does not run at all.
    bool saw_stop_before = true;
    bool stopped = false;
    Job job(
        "test",
        [&](JobControl& control) {
            saw_stop_before = control.stop_requested();
            stop.request_stop();  // as the launcher ending would, from another thread
            // Leaves the work by an exception, which the job turns into a stopped end. Without
            // this call the work would return normally although a stop was requested.
            control.stop_point();
        },
        nullptr, [&](JobEnd<Done> end) { stopped = end.stopped(); });
    job.run(stop.get_token());
    EXPECT_FALSE(saw_stop_before);
    EXPECT_TRUE(stopped);
}

TEST(Job, ProgressStaysWithinZeroAndOneAndNeverGoesBack) {
    std::vector<JobProgress> reports;
    Job job(
        "test",
        [](JobControl& control) {
            control.report(0.5, "half");
            // The lower, NaN and negative fractions all leave the reported value at 0.5, yet each
            // report still passes its status text on. The last one, 1.5, is cut to 1.0.
            control.report(0.2, "back");
            control.report(std::nan(""), "nan");
            control.report(-1, "negative");
            control.report(1.5, "beyond");
        },
        [&](const JobProgress& progress) { reports.push_back(progress); }, nullptr);
    job.run(std::stop_source().get_token());

    const std::vector<std::pair<double, std::string>> expected = {
        {0.5, "half"}, {0.5, "back"}, {0.5, "nan"}, {0.5, "negative"}, {1.0, "beyond"}};
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Exact comparison is fine here, since 0.5 and 1.0 have exact binary forms and are passed
        // on without arithmetic.
        EXPECT_EQ(reports[i].fraction, expected[i].first) << i;
        EXPECT_EQ(reports[i].status, expected[i].second) << i;
    }
}

TEST(Job, AFailingProgressHandlerFailsTheWorkAndAFailingEndHandlerIsContained) {
    bool failed = false;
    // The handler's exception comes out of report inside the work, so the work ends as if it had
    // failed itself.
    Job job(
        "test", [](JobControl& control) { control.report(0.1, "copy"); },
        [](const JobProgress&) { throw std::runtime_error("window gone"); },
        [&](JobEnd<Done> end) {
            // Noted before the throw, as nothing after the throw would run.
            failed = end.failed();
            throw std::runtime_error("end handler");
        });
    job.run(std::stop_source().get_token());  // must not throw
    EXPECT_TRUE(failed);
}

TEST(Job, WorkCalledDirectlyWithAPlainControlRunsToTheEnd) {
    // A control made without a job has no stop to see and no handler to call, so code that takes a
    // JobControl can be used on its own.
    JobControl control;
    EXPECT_FALSE(control.stop_requested());
    EXPECT_NO_THROW(control.stop_point());
    EXPECT_NO_THROW(control.report(0.5, "nobody listens"));
}

}  // namespace
}  // namespace mg
