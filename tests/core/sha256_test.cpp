/*
 * Checks the SHA-256 code in its three forms: the one-call hash of a text, the object fed by
 * update and closed by finish, and the hash of a file. Published digests anchor the results, and
 * the other tests compare one form with another for the same bytes. The sizes are chosen around
 * the 64-byte block, where buffering and padding are easiest to get wrong.
 */
#include "core/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/error.hpp"
#include "support/temp_folder.hpp"

namespace mg {
namespace {

using testing::TempFolder;
using testing::write_text;

struct Vector {
    std::string what;
    std::string message;
    std::string digest;
};

// The test vectors of FIPS 180-4's examples (SHA-256: one block, two blocks, long message).
const std::vector<Vector>& standard_vectors() {
    // Built on the first call and kept, so the million-byte message is made once and the returned
    // reference stays valid.
    static const std::vector<Vector> vectors = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million 'a'", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return vectors;
}

TEST(Sha256, GivesTheStandardDigests) {
    for (const Vector& v : standard_vectors()) {
        EXPECT_EQ(sha256_hex(v.message), v.digest) << v.what;
    }
}

// Pieces that end inside a block, on its edge and across the padding's length field.
TEST(Sha256, TheDigestDoesNotDependOnHowTheBytesAreSplit) {
    for (const Vector& v : standard_vectors()) {
        // Padding adds one marker byte and an 8-byte length, so 55 bytes just fill a block (55 + 1
        // + 8 = 64) and 56 do not.
        for (const std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 1000u, 81920u}) {
            Sha256 hash;
            for (std::size_t at = 0; at < v.message.size(); at += piece) {
                // substr shortens the last piece to what is left. For the empty message the loop
                // does not run, so finish is called without any update.
                hash.update(std::string_view(v.message).substr(at, piece));
            }
            EXPECT_EQ(to_hex(hash.finish()), v.digest) << v.what << ", pieces of " << piece;
        }
    }
}

// Lengths around the padding's edges: 55 bytes fit one block, 56 need a second.
TEST(Sha256, MessagesAroundTheBlockEdgesHashLikeTheirWholeForm) {
    const std::string text(200, 'q');
    // The same edge comes back one block later: 119 is 64 + 55 and still fits two blocks, while
    // 120 needs a third.
    for (const std::size_t size : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        Sha256 in_two;
        in_two.update(std::string_view(text).substr(0, size / 2));
        in_two.update(std::string_view(text).substr(size / 2, size - size / 2));
        EXPECT_EQ(to_hex(in_two.finish()), sha256_hex(text.substr(0, size))) << size;
    }
    // A fixed digest is needed as well, because the loop would not notice an error that both ways
    // of hashing share.
    EXPECT_EQ(sha256_hex(std::string(56, 'q')),
              "f8ce2f8d6990c639668fe404262f35ed72d8bb145ad6bae786af7284447386df");
}

TEST(Sha256, HashesAFileReadInPieces) {
    TempFolder folder;
    // 300001 is not a multiple of 64 (33 bytes are left over), so the file ends inside a block.
    std::string content(300001, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // The term i / 251 keeps the bytes from repeating every 256: position 0 holds 0 and
        // position 256 holds 1. Pieces read twice or in the wrong order would thus change the
        // digest.
        content[i] = static_cast<char>(i * 7 + i / 251);
    }
    write_text(folder / "archive.zip", content);
    write_text(folder / "million.txt", std::string(1000000, 'a'));

    EXPECT_EQ(sha256_file_hex(folder / "archive.zip"), sha256_hex(content));
    EXPECT_EQ(sha256_file_hex(folder / "million.txt"),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_THROW(sha256_file_hex(folder / "missing.zip"), LauncherError);
}

}  // namespace
}  // namespace mg
