/*
 * Hashes through CNG, using an algorithm provider and a hash object created from it, both owned by
 * System. The constructor opens them in that order, update feeds the hash in pieces CNG can
 * accept, and finish extracts the 32 bytes. A failing status becomes a std::runtime_error.
 */
#include "platform/sha256_digest.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace mg {

struct Sha256Digest::System {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The hash goes before the provider it was created from; the null checks cover a constructor
    // that failed halfway.
    ~System() {
        if (hash != nullptr) {
            BCryptDestroyHash(hash);
        }
        if (algorithm != nullptr) {
            BCryptCloseAlgorithmProvider(algorithm, 0);
        }
    }
};

Sha256Digest::Sha256Digest() : system_(std::make_unique<System>()) {
    // With a null hash object buffer, CNG keeps the hash's memory itself.
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&system_->algorithm, BCRYPT_SHA256_ALGORITHM,
                                                    nullptr, 0)) ||
        !BCRYPT_SUCCESS(BCryptCreateHash(system_->algorithm, &system_->hash, nullptr, 0, nullptr,
                                         0, 0))) {
        throw std::runtime_error("CNG cannot make a SHA-256 hash");
    }
}

Sha256Digest::~Sha256Digest() = default;
Sha256Digest::Sha256Digest(Sha256Digest&&) noexcept = default;
Sha256Digest& Sha256Digest::operator=(Sha256Digest&&) noexcept = default;

void Sha256Digest::update(const void* data, std::size_t size) {
    // CNG's parameter is not const, though it only reads the input.
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        // CNG takes a 32-bit length, so larger input is split: 5368709120 bytes go in as
        // 4294967295 and then 1073741825.
        const ULONG piece = static_cast<ULONG>(
            std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
        if (!BCRYPT_SUCCESS(BCryptHashData(system_->hash, bytes, piece, 0))) {
            throw std::runtime_error("CNG failed to hash");
        }
        bytes += piece;
        size -= piece;
    }
}

std::array<std::uint8_t, 32> Sha256Digest::finish() {
    std::array<std::uint8_t, 32> digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(system_->hash, digest.data(),
                                         static_cast<ULONG>(digest.size()), 0))) {
        throw std::runtime_error("CNG failed to finish a hash");
    }
    return digest;
}

}  // namespace mg
