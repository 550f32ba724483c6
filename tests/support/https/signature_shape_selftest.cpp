// The certificate check that keeps Wine from refusing the test server's chain.
#include "child_process.hpp"
#include "signature_shape.hpp"
#include "test_certificates.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using mg::testing::detail::signature_parts_are_full_length;

// Made by openssl for this test; its signature's r has a leading zero byte (31 significant bytes).
constexpr const char* short_r_certificate = R"(-----BEGIN CERTIFICATE-----
MIIBvjCCAWWgAwIBAgIEabXHMDAKBggqhkjOPQQDAjAmMSQwIgYDVQQDDBtNb3Nz
Z3JvdmUgVGhyb3dhd2F5IFRlc3QgQ0EwHhcNMjYxMjE1MTg1MTAxWhcNMjcwMTE0
MTg1MTAxWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASl2lKWu4hlDTpGjTQx+4J4fCaV5ND3cgIdL+JfDXgc4HVu9zKnWlTk
7ythk3OUOMKqQ54b/yB19xC7gSy7Y/L8o4GSMIGPMAwGA1UdEwEB/wQCMAAwDgYD
VR0PAQH/BAQDAgWgMBMGA1UdJQQMMAoGCCsGAQUFBwMBMBoGA1UdEQQTMBGCCWxv
Y2FsaG9zdIcEfwAAATAdBgNVHQ4EFgQUeKav5wgWeymJv3jXQPPWIfzQOfUwHwYD
VR0jBBgwFoAULfQTKkOtm3sFoSaSJqD39PqZVB8wCgYIKoZIzj0EAwIDRwAwRAIg
AMNr0Def6xp2LmTel2ZgEpN+gfBOqqqvAEtTwZcSv0YCIC2YMM138273gEKvqRvT
q+RNRpI4jPp6HMedYn1UliDK
-----END CERTIFICATE-----
)";

// Made the same way; both of its numbers are 32 bytes long.
constexpr const char* full_length_certificate = R"(-----BEGIN CERTIFICATE-----
MIIBvzCCAWWgAwIBAgIEDuD0ADAKBggqhkjOPQQDAjAmMSQwIgYDVQQDDBtNb3Nz
Z3JvdmUgVGhyb3dhd2F5IFRlc3QgQ0EwHhcNMjYxMjE1MTg1MjA5WhcNMjcwMTE0
MTg1MjA5WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQEH7UB8kmohztSpKWbx9aqEg3VrKkPP/q2RYR0E/6lTwatxt8ot450
qj8se/z8Whwyh4ZBv5ddO5/HpANmpTTto4GSMIGPMAwGA1UdEwEB/wQCMAAwDgYD
VR0PAQH/BAQDAgWgMBMGA1UdJQQMMAoGCCsGAQUFBwMBMBoGA1UdEQQTMBGCCWxv
Y2FsaG9zdIcEfwAAATAdBgNVHQ4EFgQU4CmaY0NWdhDTBkM89shtTOH7ZyMwHwYD
VR0jBBgwFoAUTU17TIL2ONEfLipQCr5xW7KhFMgwCgYIKoZIzj0EAwIDSAAwRQIg
Y6FjxhmjVK74L5QbgUd0j2O+6GHaN08X7fyqR6VVjSkCIQCkk0Pf9zmE/tXkBZCn
K3dF2LonENcS23FZYJiG9Kja8w==
-----END CERTIFICATE-----
)";

// The two certificates differ in what matters here, the length of r, and the last two inputs fail
// at different stages of the parsing.
TEST(SignatureShape, TellsAShortSignatureNumberFromFullLengthOnes) {
    // With 31 significant bytes r already misses the wanted 32, so the length of s is not looked
    // at.
    EXPECT_FALSE(signature_parts_are_full_length(short_r_certificate, 32));
    EXPECT_TRUE(signature_parts_are_full_length(full_length_certificate, 32));
    // Fails at the search for the PEM markers, before anything is decoded.
    EXPECT_THROW(signature_parts_are_full_length("no certificate here", 32), std::runtime_error);
    // MAA= decodes to the two bytes 30 00, an empty SEQUENCE. The outer element reads well, but
    // the next read starts at offset 2 of 2 and throws.
    EXPECT_THROW(signature_parts_are_full_length(
                     "-----BEGIN CERTIFICATE-----\nMAA=\n-----END CERTIFICATE-----\n", 32),
                 std::runtime_error);
}

// The first call of test_certificates() in the process runs openssl, up to 20 times, until both
// files pass this same check. The test therefore confirms the result of that loop on the very
// files the test server uses, and an exception from a failed generation fails it too.
TEST(SignatureShape, TheTestServersCertificatesAllHaveFullLengthSignatures) {
    const auto& certificates = mg::testing::detail::test_certificates();
    // The CA certificate is self-signed, so it carries a signature of its own to check. The key
    // file holds no certificate and is left out.
    for (const auto& file : {certificates.ca_file, certificates.cert_file}) {
        EXPECT_TRUE(signature_parts_are_full_length(mg::testing::detail::read_text_file(file), 32))
            << file;
    }
}

}  // namespace
