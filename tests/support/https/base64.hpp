// Base64 for carrying arbitrary bytes through the JSON control API.
// Internal to this folder.
#pragma once

#include <string>
#include <string_view>

namespace mg::testing::detail {

std::string base64_encode(std::string_view bytes);
// Throws std::runtime_error on characters outside the standard alphabet.
std::string base64_decode(std::string_view text);

}  // namespace mg::testing::detail
