#include "platform/media_backend.hpp"

namespace mg {

std::optional<std::string> preferred_media_backend() {
    // Qt's Windows backend (Media Foundation) needs no plug-ins beside the launcher.
    return std::nullopt;
}

}  // namespace mg
