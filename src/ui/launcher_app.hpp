#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "app/install_workers.hpp"
#include "app/job_queue.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"
#include "platform/file_lock.hpp"
#include "platform/sound_player.hpp"
#include "slots/live_save.hpp"
#include "slots/save_summary.hpp"
#include "ui/pictures.hpp"
#include "ui/qt_interaction.hpp"
#include "ui/qt_job_runner.hpp"

namespace mg {

// The launcher's state, made once by the entry point (or by a test) and handed to every window.
// Start-up fills it in; afterwards the windows read it on the UI thread. `save_stamp` is
// written later only by the watch step, also on the UI thread.
struct LauncherApp {
    // Makes the hidden UI root that owns every window. Make it after the QApplication.
    LauncherApp();
    // Destroys the UI root with every window still open, then stops the work (stop_work).
    ~LauncherApp();
    LauncherApp(const LauncherApp&) = delete;
    LauncherApp& operator=(const LauncherApp&) = delete;

    // This launcher's claim on the live save folder, taken at start-up. Declared first, so it is
    // given back last, once every job and install has ended.
    FileLock live_save_lock;
    QPointer<QWidget> ui_root;  // hidden owner of every window; null once the launcher ends
    std::string version = "v1.2";
    LauncherPaths paths;
    LauncherSettings settings;
    RoomTable room_table;
    ButtonPictures pictures;
    int screen_width = 0;
    int screen_height = 0;
    QPointer<QWidget> splash_window;
    SaveStamp save_stamp;
    // The system's player of the sound cues.
    SoundPlayer sounds;
    // Message boxes owned by the UI root, sound cues from the launcher folder.
    QtInteraction interaction{*this};
    // The one queue of the jobs that change the live save folder or a slot (Run's load, the
    // sync), and its hand-over of their reports to the UI thread.
    JobQueue jobs;
    QtJobRunner job_runner{jobs};
    // The installs of builds, each on a worker thread of its own.
    InstallWorkers installs;

    // UI thread, as the launcher ends: the running job gives up at its next stop point, waiting
    // jobs are dropped, running installs stop at their next hand-over; returns once all have
    // ended. Later calls do nothing more.
    void stop_work();
};

}  // namespace mg
