// The reader of a slot version's manifest, on any text a remote may hold: it refuses with the
// launcher's error or gives files that all stay inside the slot, and what it accepts writes back
// to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.hpp"
#include "fuzz_support.hpp"
#include "slots/cloud_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mg::CloudManifest manifest;
    try {
        manifest = mg::read_manifest(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const mg::LauncherError&) {
        return 0;
    }
    mg::fuzzing::require(manifest.files.size() <= mg::cloud_manifest_max_files, "too many files");
    for (const auto& file : manifest.files) {
        mg::fuzzing::require(mg::is_cloud_file_path(file.path), "a path leaves the slot");
        mg::fuzzing::require(mg::is_cloud_digest(file.digest), "a digest is not 64 hex digits");
    }
    const auto again = mg::read_manifest(mg::manifest_json(manifest));
    mg::fuzzing::require(mg::manifest_json(again) == mg::manifest_json(manifest),
                         "the manifest does not read back as itself");
    return 0;
}
