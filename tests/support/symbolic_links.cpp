/*
 * Finds out whether links can be made by making one and removing it again.
 */
#include "symbolic_links.hpp"

#include <system_error>

namespace mg::testing {

std::string symbolic_links_unavailable(const std::filesystem::path& folder) {
    const auto link = folder / "symbolic-link-probe";
    std::error_code error;
    // The target need not exist, as a link may dangle.
    std::filesystem::create_symlink(folder / "symbolic-link-probe-target", link, error);
    if (error) {
        return "symbolic links cannot be made here: " + error.message();
    }
    std::filesystem::remove(link, error);
    return {};
}

}  // namespace mg::testing
