#include "platform/sound_player.hpp"

#include <canberra.h>

#include <fstream>

namespace mg {

struct SoundPlayer::System {
    ca_context* context = nullptr;
    // Set when the context could not reach any sound output; every cue is then silent.
    bool silent = false;
    uint32_t next_id = 1;
};

SoundPlayer::SoundPlayer() : system_(std::make_unique<System>()) {
    if (ca_context_create(&system_->context) != CA_SUCCESS) {
        system_->context = nullptr;
        system_->silent = true;
    }
}

SoundPlayer::~SoundPlayer() {
    if (system_->context != nullptr) {
        ca_context_destroy(system_->context);
    }
}

std::string SoundPlayer::play(const std::filesystem::path& wav) const {
    // libcanberra says "not found" both for a missing file and for a machine without a sound
    // device; a file that opens here leaves only the second.
    if (!std::ifstream(wav, std::ios::binary)) {
        return "cannot open the file";
    }
    if (system_->silent) {
        return {};
    }
    // Asynchronous: libcanberra reads and plays the file on its own thread.
    const int result = ca_context_play(system_->context, system_->next_id++,
                                       CA_PROP_MEDIA_FILENAME, wav.c_str(),
                                       CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    switch (result) {
        case CA_SUCCESS:
            return {};
        // No sound server or device on this machine: silent, like every event sound here.
        case CA_ERROR_NODRIVER:
        case CA_ERROR_NOTFOUND:
        case CA_ERROR_NOTAVAILABLE:
        case CA_ERROR_DISCONNECTED:
        case CA_ERROR_DISABLED:
        case CA_ERROR_FORKED:
            system_->silent = true;
            return {};
        default:
            return ca_strerror(result);
    }
}

}  // namespace mg
