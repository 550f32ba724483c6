#pragma once

#include <string>
#include <string_view>

namespace mg {

// `text` as one path segment of an address: letters, digits and "-._~" stay, every other byte
// of its UTF-8 form becomes %XX, so a tag can neither add path parts nor start a query or a
// fragment. "." and ".." are written out too, since they would move up or stay in the path.
std::string encode_path_segment(std::string_view text);

// Where the release archive of `tag` is fetched from.
std::string archive_address(std::string_view archive_base_url, std::string_view tag);

}  // namespace mg
