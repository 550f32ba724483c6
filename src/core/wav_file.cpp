/*
 * Tells a sound cue that cannot be opened from one with the wrong header, reading only the first
 * twelve bytes.
 */
#include "core/wav_file.hpp"

#include <array>
#include <fstream>
#include <string_view>

#include "core/error.hpp"
#include "core/text_paths.hpp"

namespace mg {

void check_wav_file(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw LauncherError(ErrorKind::file_not_found,
                            "cannot open sound cue '" + utf8_from_path(file) + "'");
    }
    std::array<char, 12> header{};
    stream.read(header.data(), header.size());
    // Limited to the bytes actually read, so a shorter file fails the size test first. Bytes 4 to
    // 7, the length, are not checked.
    const std::string_view read(header.data(), static_cast<std::size_t>(stream.gcount()));
    if (read.size() < header.size() || read.substr(0, 4) != "RIFF" || read.substr(8, 4) != "WAVE") {
        throw LauncherError(ErrorKind::value,
                            "sound cue '" + utf8_from_path(file) + "' is not a WAV file");
    }
}

}  // namespace mg
