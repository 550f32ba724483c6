#include "platform/sound_player.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

// A silent PCM WAV file of `seconds` seconds: 8 kHz, 8 bits, mono.
void write_silent_wav(const std::filesystem::path& file, int seconds) {
    const std::uint32_t samples = 8000u * static_cast<std::uint32_t>(seconds);
    std::ofstream out(file, std::ios::binary);
    const auto u32 = [&](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(value >> shift));
    };
    const auto u16 = [&](std::uint16_t value) {
        out.put(static_cast<char>(value)).put(static_cast<char>(value >> 8));
    };
    out << "RIFF";
    u32(36 + samples);
    out << "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // samples a second
    u32(8000);  // bytes a second
    u16(1);     // bytes a frame
    u16(8);     // bits a sample
    out << "data";
    u32(samples);
    out << std::string(samples, static_cast<char>(0x80));
}

TEST(SoundPlayer, HandsALongCueToTheSystemAndReturnsBeforeItCouldHavePlayed) {
    TempFolder folder;
    const auto cue = folder / "long.wav";
    write_silent_wav(cue, 6);
    SoundPlayer player;

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(player.play(cue), "");
    EXPECT_EQ(player.play(cue), "") << "a second cue while the first may still play";
    const auto waited = std::chrono::steady_clock::now() - started;

    // Two six-second cues played in the caller would take twelve seconds.
    EXPECT_LT(waited, std::chrono::seconds(5)) << "play must hand the cue over, not play it";
}

TEST(SoundPlayer, AMissingFileIsReportedAndAPlayableOneStillPlaysAfterIt) {
    TempFolder folder;
    const auto cue = folder / "short.wav";
    write_silent_wav(cue, 1);
    SoundPlayer player;

    EXPECT_NE(player.play(folder / "missing.wav"), "");
    EXPECT_EQ(player.play(cue), "");
    EXPECT_NE(player.play(folder / "missing.wav"), "") << "also once the player knows its output";
}

}  // namespace
}  // namespace mg::testing
