#include "platform/sound_player.hpp"

#include <windows.h>
#include <mmsystem.h>

#include <fstream>

namespace mg {

struct SoundPlayer::System {
    // A machine without a wave output device plays no cues; they are then silent.
    bool silent = waveOutGetNumDevs() == 0;
};

SoundPlayer::SoundPlayer() : system_(std::make_unique<System>()) {}

SoundPlayer::~SoundPlayer() {
    // A cue still playing would go on reading its file after the launcher ended.
    PlaySoundW(nullptr, nullptr, 0);
}

std::string SoundPlayer::play(const std::filesystem::path& wav) const {
    // Asynchronous play reports a missing file only on the system's side, if at all.
    if (!std::ifstream(wav, std::ios::binary)) {
        return "cannot open the file";
    }
    if (system_->silent) {
        return {};
    }
    // SND_NODEFAULT: a file that cannot be played makes no sound at all, not the system's beep.
    if (PlaySoundW(wav.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) == FALSE) {
        return "the system cannot play it";
    }
    return {};
}

}  // namespace mg
