#pragma once

#include <filesystem>

namespace mg {

// Checks that `file` can be opened and begins as a WAV file does ("RIFF", a length, "WAVE"),
// before it is handed to the system's sound player, which plays on its own and would not say
// why a cue stayed silent. Throws LauncherError naming the file and what is wrong with it.
void check_wav_file(const std::filesystem::path& file);

}  // namespace mg
