#pragma once

#include <QString>

namespace mg {

// Plays a WAV file without blocking the caller. Several cues may overlap; a cue that cannot
// be played is reported on the error output only, and a playing cue never delays the end.
void sound_play(const QString& path);

}  // namespace mg
