#pragma once

#include <filesystem>

namespace mg::testing {

// The permission bits of `file` as this system keeps them, in the POSIX form (e.g. 0644),
// links followed; a failure fails the calling test. POSIX: its mode's permission, setuid, setgid
// and sticky bits. Windows keeps no such bits, only a read-only flag, which it reports the way
// its C runtime does: 0444 for a read-only file, 0666 for any other.
unsigned permission_bits(const std::filesystem::path& file);

}  // namespace mg::testing
