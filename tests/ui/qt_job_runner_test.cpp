/*
 * These tests run jobs on a JobQueue through QtJobRunner and check what reaches the UI thread. The
 * first copies two folders on the job's thread while a 2 ms timer ticks in the test's event loop,
 * and the job itself fails if those ticks stop. The second destroys the runner while its job is
 * held, then lets the job finish. Results pass between threads through a mutex and condition
 * variable, or are read once the loop or the queue is done.
 */
#include "ui/qt_job_runner.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/copy_tree.hpp"
#include "core/error.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// Counts the ticks of a timer on the UI thread, for a job's thread to wait on.
class TickCounter {
  public:
    void tick() {
        std::lock_guard lock(mutex_);
        ++ticks_;
        changed_.notify_all();
    }
    int ticks() {
        std::lock_guard lock(mutex_);
        return ticks_;
    }
    // Whether `more` ticks came within a minute: an event loop that stands still never ticks.
    bool wait_for_more(int more) {
        // The target is fixed under the lock that guards ticks_: with 5 ticks counted and 3 more
        // asked for, the wait ends at 8. The wait gives up the lock while it sleeps, so tick() can
        // get in.
        std::unique_lock lock(mutex_);
        const int target = ticks_ + more;
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return ticks_ >= target; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ticks_ = 0;
};

void write_files(const fs::path& folder, int count, std::size_t size) {
    // Contents cycle through the alphabet: file0 and file26 are both filled with 'a'.
    for (int i = 0; i < count; ++i) {
        write_text(folder / ("file" + std::to_string(i)),
                   std::string(size, static_cast<char>('a' + i % 26)));
    }
}

TEST(QtJobRunner, TheUiThreadKeepsProcessingEventsWhileAJobCopiesAndGetsItsReportsInOrder) {
    TempFolder temp;
    write_files(temp / "slot" / "first half", 40, 256 * 1024);
    write_files(temp / "slot" / "second half", 40, 256 * 1024);
    JobQueue queue;
    QtJobRunner runner(queue);
    TickCounter counter;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { counter.tick(); });
    ticker.start(2);

    std::vector<std::string> seen;
    // This flag starts true and is ANDed with each report, so one report on another thread spoils
    // it for good. The end flag starts false, so an end that never comes fails the test too.
    bool progress_on_ui_thread = true;
    bool end_on_ui_thread = false;
    std::size_t copied = 0;
    std::string failure;
    QEventLoop loop;
    runner.run(
        "copy",
        [&](JobControl& control) {
            control.report(0, "first half");
            std::size_t files =
                copy_tree(temp / "slot" / "first half", temp / "live" / "first half", false);
            // Mid-copy: the UI thread must tick on while this thread waits for it.
            if (!counter.wait_for_more(3)) {
                throw LauncherError("the UI thread stood still while the job copied");
            }
            control.report(0.5, "second half");
            files += copy_tree(temp / "slot" / "second half", temp / "live" / "second half", false);
            return files;
        },
        [&](const JobProgress& progress) {
            progress_on_ui_thread &= QThread::currentThread() == qApp->thread();
            seen.push_back(progress.status);
        },
        [&](JobEnd<std::size_t> end) {
            end_on_ui_thread = QThread::currentThread() == qApp->thread();
            seen.push_back("end");
            try {
                copied = end.result();
            } catch (const std::exception& error) {
                failure = error.what();
            }
            loop.quit();
        });
    EXPECT_TRUE(runner.busy());
    // Without this limit a lost end would leave loop.exec() running forever. The loop is the
    // timer's context object, so the shot cannot fire after the loop is gone.
    QTimer::singleShot(std::chrono::minutes(2), &loop, [&] {
        failure = "no end within two minutes";
        loop.quit();
    });
    loop.exec();

    EXPECT_EQ(failure, "");
    EXPECT_EQ(copied, 80u);
    EXPECT_EQ(seen, (std::vector<std::string>{"first half", "second half", "end"}));
    EXPECT_TRUE(progress_on_ui_thread);
    EXPECT_TRUE(end_on_ui_thread);
    EXPECT_EQ(fs::file_size(temp / "live" / "second half" / "file39"), 256u * 1024u);
}

TEST(QtJobRunner, ReportsForARunnerThatIsGoneAreDroppedAndTheJobStillEnds) {
    JobQueue queue;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    bool job_ended = false;
    int handled = 0;
    auto runner = std::make_unique<QtJobRunner>(queue);
    runner->submit(Job(
        "held",
        [&](JobControl& control) {
            control.report(0.1, "waiting");
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            control.report(0.9, "going on");
        },
        runner->here([&](const JobProgress&) { ++handled; }),
        [&, ui_end = runner->here(Job::EndHandler<Done>([&](JobEnd<Done>) { ++handled; }))](
            JobEnd<Done> end) {
            // ui_end is bound to the runner, while this outer lambda belongs to the job. It
            // therefore sets job_ended even when the call to ui_end is dropped.
            ui_end(end);
            std::lock_guard lock(mutex);
            job_ended = true;
        }));
    QCoreApplication::processEvents();
    // The job cannot pass its wait before release is set below, so its second report and its end
    // both come after the runner is gone.
    runner.reset();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // The locals captured by the job must outlive it, and job_ended is read without the lock
    // further down; both rely on the queue being idle first. The events processed next would
    // deliver anything still posted for the runner.
    queue.wait_until_idle();
    QCoreApplication::processEvents();

    EXPECT_TRUE(job_ended);
    EXPECT_LE(handled, 1) << "at most the first report, delivered before the runner went";
}

}  // namespace
}  // namespace mg::testing
