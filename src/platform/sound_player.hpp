#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace mg {

// The system's player of short event sounds: libcanberra (the desktop's event-sound library) on
// Linux, PlaySoundW on Windows. One per launcher, made by its owner and used from the UI thread.
class SoundPlayer {
  public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Hands the WAV file `wav` to the system's player and returns at once; the system plays it
    // to its end. On Windows a new cue cuts a cue still playing (PlaySoundW plays one at a
    // time); libcanberra mixes them. Returns an empty text when the cue was handed over, or
    // when the machine has no sound output at all (no sound server, no device): event sounds
    // then stay silent, as the desktop's own do. Otherwise returns why the cue cannot play (the
    // file is missing or is no sound the player can read). Never throws.
    std::string play(const std::filesystem::path& wav) const;

  private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace mg
