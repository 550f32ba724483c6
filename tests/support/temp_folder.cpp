/*
 * Gives a test a folder of its own that goes away with the object, and reads and writes whole
 * files byte for byte. Removal takes two passes: the first adds owner rights throughout, the
 * second deletes.
 */
#include "temp_folder.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/file_system.hpp"
#include "platform/folder_listing.hpp"

namespace mg::testing {
namespace {

// Read-only entries left by a test must not keep the folder from going. Walked through the
// launcher's own listing, which works past Windows' 260-character limit and always ends; links
// are not followed out of the folder.
void make_removable(const std::filesystem::path& folder) {
    // Errors are dropped because this runs from a destructor; whatever can be changed still is.
    std::error_code ignored;
    // The folder comes before its entries: without owner rights on it they could be neither listed
    // nor removed.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const FolderEntry& entry : list_folder(folder, ignored)) {
        const auto path = folder / entry.name;
        // Changing permissions through a link would change its target, which may lie outside the
        // folder.
        if (entry.is_link) {
            continue;
        }
        if (entry.is_folder) {
            make_removable(path);
        } else {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("mossgrove-test-" + std::to_string(random()));
        // Returns false when the folder already exists, so a name in use leads to another random
        // number instead of a shared folder.
        if (std::filesystem::create_directory(candidate)) {
            // Resolves links in the temporary path, so that paths built from it match those the
            // system reports in resolved form.
            path_ = std::filesystem::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    make_removable(path_);
    mg::remove_tree_quietly(path_);
}

void write_text(const std::filesystem::path& file, const std::string& content) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    // Binary mode keeps Windows from turning "\n" into "\r\n", so tests can compare exact bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream content;
    // An empty file sets the fail bit of content here, but str() still returns the empty string.
    content << in.rdbuf();
    return content.str();
}

}  // namespace mg::testing
