#include "test_certificates.hpp"

#include "child_process.hpp"
#include "signature_shape.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

namespace mg::testing::detail {
namespace {

// Our own config keeps the result independent of the system openssl.cnf.
constexpr const char* kOpensslConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Mossgrove Test
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid,issuer
)";

// Owns the folder; only the process that made it removes it (a forked
// child that exits normally must not delete the parent's certificates).
struct CertificateFolder {
    TestCertificates files;
    std::string dir;
    long owner = current_process_id();
    ~CertificateFolder() {
        if (!dir.empty() && current_process_id() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

void run_openssl(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> argv{MG_OPENSSL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    int code = run(argv, SpawnOptions{log, false});
    if (code != 0) {
        throw std::runtime_error("openssl " + args.front() + " failed (exit " +
                                 std::to_string(code) + "): " + read_text_file(log));
    }
}

// Makes the CA and the server certificate into `folder.dir`, overwriting earlier ones.
void make_certificate_files(const std::string& folder_dir) {
    const std::string native = folder_dir + "/";
    // openssl may be the build machine's own program (under Wine): it is given its own paths.
    const std::string d = program_path(folder_dir) + "/";
    const std::string config = d + "openssl.cnf", log = native + "openssl.log";
    std::ofstream(from_utf8(native + "openssl.cnf")) << kOpensslConfig;
    // EC P-256 keys: generated in milliseconds, accepted everywhere.
    const std::vector<std::string> new_key{"-newkey", "ec", "-pkeyopt",
                                           "ec_paramgen_curve:prime256v1", "-nodes"};
    auto with_key = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), new_key.begin(), new_key.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    run_openssl(with_key({"req", "-x509", "-config", config, "-extensions", "ca_ext"},
                         {"-keyout", d + "ca.key", "-out", d + "ca.pem", "-days", "30", "-subj",
                          "/CN=Mossgrove Throwaway Test CA"}),
                log);
    run_openssl(
        with_key({"req", "-new", "-config", config},
                 {"-keyout", d + "server.key", "-out", d + "server.csr", "-subj", "/CN=localhost"}),
        log);
    // A time-based serial: a re-run never presents the same issuer+serial.
    const auto serial = std::chrono::system_clock::now().time_since_epoch().count();
    run_openssl({"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey",
                 d + "ca.key", "-set_serial", std::to_string(serial), "-days", "30", "-sha256",
                 "-extfile", config, "-extensions", "server_ext", "-out", d + "server.pem"},
                log);
}

// P-256 signature numbers are 32 bytes long, but one in 128 or so starts with a zero byte.
constexpr std::size_t p256_number_bytes = 32;

void make_certificates(CertificateFolder& folder) {
    folder.dir = make_temp_dir("mg-test-ca-");
    const std::string native = folder.dir + "/";
    folder.files = {native + "ca.pem", native + "server.pem", native + "server.key"};
    // Wine refuses a chain with a short signature number (see signature_shape.hpp): such
    // certificates are made again, so tests under Wine never fail for want of luck.
    for (int attempt = 0; attempt < 20; ++attempt) {
        make_certificate_files(folder.dir);
        if (signature_parts_are_full_length(read_text_file(folder.files.ca_file),
                                            p256_number_bytes) &&
            signature_parts_are_full_length(read_text_file(folder.files.cert_file),
                                            p256_number_bytes)) {
            return;
        }
    }
    throw std::runtime_error("openssl made no certificates with full-length signatures");
}

}  // namespace

std::string make_temp_dir(const std::string& name_prefix) {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / (name_prefix + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            return utf8(candidate);
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + utf8(base));
}

const TestCertificates& test_certificates() {
    static CertificateFolder folder;
    static std::once_flag once;
    std::call_once(once, [] {  // call_once retries on a later call if this throws
        try {
            make_certificates(folder);
        } catch (...) {
            std::error_code ignored;
            std::filesystem::remove_all(folder.dir, ignored);
            folder.dir.clear();
            throw;
        }
    });
    return folder.files;
}

}  // namespace mg::testing::detail
