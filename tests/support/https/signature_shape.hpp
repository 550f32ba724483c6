// Whether a certificate's ECDSA signature has the shape Wine's crypt32 can check.
// Internal to this folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace mg::testing::detail {

// True when the signature of the certificate in `pem` (an ECDSA signature, as openssl makes for
// an EC key) has both of its numbers r and s exactly `part_bytes` long once leading zero bytes
// are dropped. About one signature in a hundred has a shorter one, and Wine's Schannel refuses
// such a certificate's chain ("CertGetCertificateChain error mask: 0x00000008", a signature it
// deems invalid) although it is sound. Throws std::runtime_error when `pem` is not a
// certificate in PEM form.
bool signature_parts_are_full_length(std::string_view pem, std::size_t part_bytes);

}  // namespace mg::testing::detail
