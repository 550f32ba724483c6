#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sha256_digest.hpp"

namespace mg {

// SHA-256 (FIPS 180-4) by the system's crypto, fed in pieces of any size: the digest depends only
// on the bytes, never on how they were split. Throws LauncherError when the system's crypto fails.
class Sha256 {
  public:
    Sha256();

    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

    // The digest of everything fed so far. Ends the hash: feed nothing after it.
    std::array<std::uint8_t, 32> finish();

  private:
    Sha256Digest digest_;
};

// The digest as 64 lower-case hex digits.
std::string to_hex(const std::array<std::uint8_t, 32>& digest);

// The SHA-256 of `bytes`, as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

// The SHA-256 of the file's content, read in pieces, as 64 lower-case hex digits. Throws
// LauncherError when the file cannot be opened or read.
std::string sha256_file_hex(const std::filesystem::path& file);

}  // namespace mg
