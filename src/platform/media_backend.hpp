#pragma once

#include <optional>
#include <string>

namespace mg {

// The Qt multimedia backend the launcher asks for when the user has not chosen one, or none to
// take Qt's own default. On Linux it is GStreamer, which stays silent without an audio device
// where Qt's ffmpeg backend crashes; on Windows Qt's own backend plays the cues.
std::optional<std::string> preferred_media_backend();

}  // namespace mg
