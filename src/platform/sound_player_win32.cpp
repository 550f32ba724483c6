#include "platform/sound_player.hpp"

// The sound header needs the types of windows.h declared first.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace mg {

// PlaySoundW may wait, even with SND_ASYNC: for the cue it cuts, or for a sound driver that is
// slow to answer (Wine without a sound card takes seconds). Cues are therefore handed to a
// thread of the player's own, which plays them one after another; the caller never waits, and
// neither does the launcher's end: the thread keeps what it shares and ends with the process.
struct CueQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::wstring> cues;
    bool ending = false;

    void play_cues() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return ending || !cues.empty(); });
            if (ending) {
                return;
            }
            const std::wstring cue = std::move(cues.front());
            cues.pop_front();
            lock.unlock();
            // SND_NODEFAULT: a file that cannot be played makes no sound, not the system's beep.
            PlaySoundW(cue.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
            lock.lock();
        }
    }
};

struct SoundPlayer::System {
    std::shared_ptr<CueQueue> queue = std::make_shared<CueQueue>();
};

SoundPlayer::SoundPlayer() : system_(std::make_unique<System>()) {
    std::thread([queue = system_->queue] { queue->play_cues(); }).detach();
}

SoundPlayer::~SoundPlayer() {
    {
        std::lock_guard lock(system_->queue->mutex);
        system_->queue->ending = true;
        system_->queue->cues.clear();
    }
    system_->queue->wake.notify_one();
}

std::string SoundPlayer::play(const std::filesystem::path& wav) const {
    if (!std::ifstream(wav, std::ios::binary)) {
        return "cannot open the file";
    }
    CueQueue& queue = *system_->queue;
    {
        std::lock_guard lock(queue.mutex);
        // Only the newest cue waits: PlaySoundW plays one at a time, and a new one cuts the last.
        queue.cues.clear();
        queue.cues.push_back(wav.wstring());
    }
    queue.wake.notify_one();
    return {};
}

}  // namespace mg
