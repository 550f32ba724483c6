/*
 * Checks that check_wav_file() lets a file through only when it exists and begins with a WAV
 * header. A table of small files is written to a temporary folder one by one, and each refusal
 * must carry the expected error kind and name the file.
 */
#include "core/wav_file.hpp"

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "support/error_kind_printing.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

TEST(WavFile, OnlyAReadableFileThatBeginsAsAWavPasses) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: the file does not exist
        std::optional<ErrorKind> refused_as;
    };
    // The strings given a length keep their zero bytes: 4 for "RIFF", 4 for the size and 4 for
    // "AVI " make 12, and "WAVEfmt " brings the other one to 16.
    const Case cases[] = {
        {"missing.wav", std::nullopt, ErrorKind::file_not_found},
        {"empty.wav", "", ErrorKind::value},
        {"short.wav", "RIFF\x04\0\0\0WAV", ErrorKind::value},
        {"ogg.wav", "OggS\0\2\0\0\0\0\0\0\0\0", ErrorKind::value},
        {"other-riff.wav", std::string("RIFF\x04\0\0\0AVI ", 12), ErrorKind::value},
        {"cue.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content) {
            write_text(folder / c.name, *c.content);
        }
        if (c.refused_as) {
            // Caught by hand, since both the kind and the message of the error are checked.
            try {
                check_wav_file(folder / c.name);
                ADD_FAILURE() << "accepted";
            } catch (const LauncherError& error) {
                EXPECT_EQ(error.kind(), *c.refused_as);
                EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos);
            }
        } else {
            EXPECT_NO_THROW(check_wav_file(folder / c.name));
        }
    }
    EXPECT_NO_THROW(check_wav_file(MG_SHIPPED_DIR "/start.wav"));
}

}  // namespace
}  // namespace mg::testing
