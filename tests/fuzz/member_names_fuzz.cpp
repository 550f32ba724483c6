// The cleaning of archive member names, on any name an archive may hold: every part it keeps
// must be one plain folder or file name, so the member lands below the builds folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "builds/member_names.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    for (const std::string& part : mg::sanitize_member_name(name)) {
        mg::fuzzing::require(!part.empty(), "an empty part was kept");
        mg::fuzzing::require(part != "." && part != "..", "a '.' or '..' part was kept");
        mg::fuzzing::require(part.find_first_of("/\\:<>|\"?*") == std::string::npos,
                             "a part keeps a separator or a character Windows refuses");
        mg::fuzzing::require(part.back() != '.', "a part ends with a dot");
    }
    (void)mg::names_folder(name);
    return 0;
}
