#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace mg {

// No JSON the launcher reads (the room table, a release, a tag listing) nests anywhere near this
// deep; a document that does is not one of them, and building it would cost memory out of all
// proportion to its size.
inline constexpr int outside_json_max_depth = 64;

// Parses JSON that came from outside the launcher. An object or array nested more than
// `max_depth` levels deep is refused as soon as the parser reaches it, before the rest is built.
// Throws LauncherError (ErrorKind::json_decode) for text that is not JSON, or nested deeper
// ("nested more than 64 levels deep").
nlohmann::json parse_outside_json(std::string_view text, int max_depth = outside_json_max_depth);

}  // namespace mg
