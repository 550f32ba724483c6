/*
 * Checks that sound cues and guarded callbacks cannot hold up or break the Qt event loop. Each
 * test starts its work first, then runs the loop for a fixed time, and only then looks at what was
 * reported. Failures are observed on stderr for cues and in a message box for callbacks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <stdexcept>

#include "core/error.hpp"
#include "message_box_answerer.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/sound.hpp"

namespace mg {
namespace {

void run_event_loop_for(int milliseconds) {
    QTimer::singleShot(milliseconds, [] { QApplication::exit(0); });
    QApplication::exec();
}

TEST(SoundCue, ReturnsAtOnceAndAFailingCueOnlyWritesToTheErrorOutput) {
    LauncherApp app;
    ::testing::internal::CaptureStderr();
    QElapsedTimer timer;
    timer.start();

    sound_play(app.sounds, MG_SHIPPED_DIR "/start.wav");
    sound_play(app.sounds, MG_SHIPPED_DIR "/start.wav");  // cues may overlap
    sound_play(app.sounds, "/nowhere/missing.wav");

    EXPECT_LT(timer.elapsed(), 500) << "sound_play must not wait for the cue";
    // Stderr is collected after this wait, so a failure that is only reported from the event loop
    // is caught too.
    run_event_loop_for(300);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("missing.wav"), std::string::npos);
    EXPECT_EQ(errors.find("start.wav"), std::string::npos) << errors;
}

TEST(ErrorGuard, AFailingCallbackIsReportedAndTheEventLoopGoesOn) {
    LauncherApp app;
    testing::MessageBoxAnswerer boxes({QMessageBox::No});
    bool later_callback_ran = false;

    QTimer::singleShot(
        0, guarded(app, [] { throw LauncherError(ErrorKind::file_not_found, "no slot 'Z'"); }));
    // Due after the throwing callback at 0 ms and before the exit at 600 ms, so it runs only if
    // the exception left the loop alive.
    QTimer::singleShot(300, [&] { later_callback_ran = true; });
    run_event_loop_for(600);

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "An error has ocurred");
    EXPECT_EQ(boxes.seen()[0].text, "FileNotFoundError: no slot 'Z'\n\n Do you want to feedback ?");
    EXPECT_TRUE(later_callback_ran);
}

}  // namespace
}  // namespace mg
