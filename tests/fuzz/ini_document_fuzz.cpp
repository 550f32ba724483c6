// The INI reader on any text, as it reads slot markers and the game's settings file. Whatever it
// accepts must write back to text that reads as the same document, since renaming a slot
// rewrites its marker that way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.hpp"
#include "core/ini.hpp"
#include "fuzz_support.hpp"

namespace {

bool same_document(const mg::IniDocument& one, const mg::IniDocument& other) {
    return std::equal(one.sections().begin(), one.sections().end(), other.sections().begin(),
                      other.sections().end(), [](const auto& a, const auto& b) {
                          return a.name == b.name && a.entries == b.entries;
                      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mg::IniDocument document;
    try {
        document = mg::IniDocument::parse(text);
    } catch (const mg::LauncherError&) {
        return 0;
    }

    // The lookups the marker and the save summary make.
    const struct {
        std::string_view section, key;
    } lookups[] = {{"Info", "name"}, {"General", "Name"}, {"General", "Love"}, {"General", "Room"}};
    for (const auto& lookup : lookups) {
        try {
            (void)document.required_value(lookup.section, lookup.key);
        } catch (const mg::LauncherError&) {
        }
    }

    for (const std::string_view line_end : {"\n", "\r\n"}) {
        mg::IniDocument reread;
        try {
            reread = mg::IniDocument::parse(document.write(line_end));
        } catch (const mg::LauncherError& failure) {
            mg::fuzzing::require(false, failure.what());
        }
        mg::fuzzing::require(same_document(document, reread),
                             "written INI text reads back as another document");
    }
    return 0;
}
