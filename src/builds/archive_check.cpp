#include "builds/archive_check.hpp"

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/sha256.hpp"

namespace mg {

void check_archive(const std::filesystem::path& archive, const ReleaseDigest& digest) {
    if (!digest.sha256) {
        console_line("archive not checked: " + digest.missing_because);
        return;
    }
    const std::string actual = sha256_file_hex(archive);
    if (actual == *digest.sha256) {
        return;
    }
    // A file that is not what the release published must never be unpacked, nor kept.
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
    throw LauncherError(ErrorKind::download,
                        "the downloaded archive does not match the release's SHA-256 (expected " +
                            *digest.sha256 + ", got " + actual +
                            "); it was removed and nothing was installed");
}

}  // namespace mg
