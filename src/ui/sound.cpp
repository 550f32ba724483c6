/*
 * Checks a cue's WAV file, then gives it to the player; a failed check or a problem the player
 * returns becomes a message on the error output.
 */
#include "ui/sound.hpp"

#include <exception>
#include <string>

#include "core/console.hpp"
#include "core/text_paths.hpp"
#include "core/wav_file.hpp"

namespace mg {

void sound_play(const SoundPlayer& player, const std::filesystem::path& wav) {
    try {
        check_wav_file(wav);
    } catch (const std::exception& failure) {
        console_error(std::string("cannot play sound cue: ") + failure.what());
        return;
    }
    const std::string problem = player.play(wav);
    if (!problem.empty()) {
        console_error("cannot play sound cue " + utf8_from_path(wav) + ": " + problem);
    }
}

}  // namespace mg
