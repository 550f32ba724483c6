// A throw-away certificate authority and a server certificate for
// localhost / 127.0.0.1, made once per test process with the openssl tool.
// Internal to this folder.
#pragma once

#include <string>

namespace mg::testing::detail {

struct TestCertificates {
    std::string ca_file;    // PEM of the CA: the only trust anchor clients need
    std::string cert_file;  // server certificate (PEM), signed by the CA
    std::string key_file;   // server private key (PEM, unencrypted)
};

// Made on first call, then cached; the folder is removed at process exit.
// Throws std::runtime_error (with openssl's output) if generation fails.
const TestCertificates& test_certificates();

// A fresh folder under $TMPDIR (or /tmp); the caller removes it.
std::string make_temp_dir(const std::string& name_prefix);

}  // namespace mg::testing::detail
