/*
 * Wraps the platform digest so that its exceptions reach callers as LauncherError, and builds the
 * one-call hashes for bytes and files on top of it. Both go the same way: feed the data, finish
 * once, turn the 32 bytes into hex.
 */
#include "core/sha256.hpp"

#include <fstream>
#include <vector>

#include "core/error.hpp"
#include "core/file_system.hpp"

namespace mg {
namespace {

// A separate function, so that a failure while the member is being constructed can be translated
// too.
Sha256Digest make_digest() {
    try {
        return Sha256Digest();
    } catch (const std::exception& failure) {
        throw LauncherError(ErrorKind::os, failure.what());
    }
}

}  // namespace

Sha256::Sha256() : digest_(make_digest()) {}

void Sha256::update(const void* data, std::size_t size) {
    try {
        digest_.update(data, size);
    } catch (const std::exception& failure) {
        throw LauncherError(ErrorKind::os, failure.what());
    }
}

std::array<std::uint8_t, 32> Sha256::finish() {
    try {
        return digest_.finish();
    } catch (const std::exception& failure) {
        throw LauncherError(ErrorKind::os, failure.what());
    }
}

std::string to_hex(const std::array<std::uint8_t, 32>& digest) {
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    // High half first, so 0xA5 becomes "a5" and 0x05 keeps its leading zero.
    for (const std::uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return to_hex(hash.finish());
}

std::string sha256_file_hex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        raise_file_error(std::error_code(errno, std::generic_category()), "cannot read", file);
    }
    Sha256 hash;
    std::vector<char> piece(1 << 20);
    // The last read usually comes up short and ends the loop, but its bytes still count, so
    // gcount() is hashed rather than the buffer size. An empty file feeds zero bytes.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        hash.update(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also stops the loop; only bad() tells a read error from it, without which a
    // partial file would get a digest.
    if (in.bad()) {
        raise_file_error(std::make_error_code(std::errc::io_error), "cannot read", file);
    }
    return to_hex(hash.finish());
}

}  // namespace mg
