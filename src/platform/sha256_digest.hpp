#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace mg {

// SHA-256 computed by the system's own crypto: OpenSSL's libcrypto on Linux, CNG (BCrypt) on
// Windows. Fed in pieces of any size; the digest depends only on the bytes.
class Sha256Digest {
  public:
    // Throws std::runtime_error when the system's crypto cannot make a SHA-256 hash, which
    // only a broken installation does.
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(Sha256Digest&&) noexcept;
    Sha256Digest& operator=(Sha256Digest&&) noexcept;

    void update(const void* data, std::size_t size);

    // The digest of everything fed so far. Ends the hash: feed nothing after it.
    std::array<std::uint8_t, 32> finish();

  private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace mg
