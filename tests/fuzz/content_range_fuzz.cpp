// The download's reading of a Content-Range header, on any value a host may send: a range it
// accepts always lies inside its total.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "builds/content_range.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto range =
        mg::parse_content_range(std::string_view(reinterpret_cast<const char*>(data), size));
    if (range &&
        !(0 <= range->first && range->first <= range->last && range->last < range->total)) {
        std::abort();
    }
    return 0;
}
