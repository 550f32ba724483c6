// The update check's reading of a tag listing reply, on any body the release host may send.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.hpp"
#include "app/update_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)mg::newest_tag_in_listing(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const mg::LauncherError&) {
    }
    return 0;
}
