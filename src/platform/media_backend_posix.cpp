/*
 * Names GStreamer unconditionally, so the returned optional is never empty here.
 */
#include "platform/media_backend.hpp"

namespace mg {

std::optional<std::string> preferred_media_backend() {
    return "gstreamer";
}

}  // namespace mg
