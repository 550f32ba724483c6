/*
 * Hashes through libcrypto's EVP interface, with one context per digest held in System. The
 * constructor prepares the context, update feeds it and finish closes it; a failed libcrypto call
 * in any of them becomes a std::runtime_error.
 */
#include "platform/sha256_digest.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace mg {

struct Sha256Digest::System {
    EVP_MD_CTX* context = nullptr;
    ~System() { EVP_MD_CTX_free(context); }
};

Sha256Digest::Sha256Digest() : system_(std::make_unique<System>()) {
    system_->context = EVP_MD_CTX_new();
    // If this throws, the already built `system_` member is still destroyed, which frees the
    // context.
    if (system_->context == nullptr ||
        EVP_DigestInit_ex(system_->context, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("libcrypto cannot make a SHA-256 hash");
    }
}

// Defaulted here because unique_ptr can delete System only where its definition is visible.
Sha256Digest::~Sha256Digest() = default;
Sha256Digest::Sha256Digest(Sha256Digest&&) noexcept = default;
Sha256Digest& Sha256Digest::operator=(Sha256Digest&&) noexcept = default;

void Sha256Digest::update(const void* data, std::size_t size) {
    if (size > 0 && EVP_DigestUpdate(system_->context, data, size) != 1) {
        throw std::runtime_error("libcrypto failed to hash");
    }
}

std::array<std::uint8_t, 32> Sha256Digest::finish() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(system_->context, digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("libcrypto failed to finish a hash");
    }
    return digest;
}

}  // namespace mg
