// The installer's reading of a release's JSON from the release API, on any body the host may
// send: it never throws, and a digest it finds is always 64 lower-case hex digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "builds/release_digest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mg::ReleaseDigest digest =
        mg::digest_from_release_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (digest.sha256) {
        if (digest.sha256->size() != 64) {
            std::abort();
        }
        for (const char c : *digest.sha256) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                std::abort();
            }
        }
    } else if (digest.missing_because.empty()) {
        std::abort();
    }
    return 0;
}
