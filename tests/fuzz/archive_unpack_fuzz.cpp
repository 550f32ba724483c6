// The installer's unpacking on any archive file: whatever the archive holds, it is either
// refused with the launcher's error or unpacked, and nothing is written outside the destination.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "builds/archive_unpack.hpp"
#include "core/error.hpp"
#include "fuzz_support.hpp"

namespace {

namespace fs = std::filesystem;

struct Setup {
    Setup() { fs::create_directories(destination); }
    fs::path root = mg::fuzzing::scratch_folder();
    fs::path archive = root / "temp.zip";
    fs::path destination = root / "versions";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    mg::fuzzing::write_input(setup.archive, data, size);
    try {
        mg::unpack_archive(setup.archive, setup.destination);
    } catch (const mg::LauncherError&) {
    }
    for (const auto& entry : fs::directory_iterator(setup.root)) {
        mg::fuzzing::require(entry.path() == setup.archive || entry.path() == setup.destination,
                             "the archive wrote outside the destination");
    }
    // The next input starts from an empty destination.
    fs::remove_all(setup.destination);
    fs::create_directory(setup.destination);
    return 0;
}
