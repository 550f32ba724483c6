#pragma once

#include <filesystem>
#include <string>

namespace mg::testing {

// Why symbolic links cannot be made in `folder`, "" when they can. Found by trying: Windows
// lets only some accounts make them (developer mode or the privilege), Wine 8 none at all.
std::string symbolic_links_unavailable(const std::filesystem::path& folder);

}  // namespace mg::testing
