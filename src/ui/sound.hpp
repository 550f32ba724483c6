#pragma once

#include <filesystem>

#include "platform/sound_player.hpp"

namespace mg {

// Plays a WAV file through the system's player without blocking the caller; the cue plays to
// its end on the system's side. A cue that cannot be played (a missing or broken file) is
// reported on the error output only.
void sound_play(const SoundPlayer& player, const std::filesystem::path& wav);

}  // namespace mg
