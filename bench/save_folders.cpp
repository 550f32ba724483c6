/*
 * Writes equally sized files of pseudo-random bytes; the same seed gives the same bytes again.
 */
#include "save_folders.hpp"

#include <fstream>
#include <random>
#include <string>

namespace bench {

void fill_save_folder(const std::filesystem::path& folder, int files, std::size_t total_bytes,
                      unsigned seed) {
    std::filesystem::create_directories(folder);
    std::mt19937 random(seed);
    // Integer division drops the remainder: 100 bytes over 3 files give 33 each. `files` must not
    // be 0.
    std::string content(total_bytes / static_cast<std::size_t>(files), '\0');
    for (int i = 0; i < files; ++i) {
        for (char& c : content) {
            c = static_cast<char>(random());
        }
        std::ofstream(folder / ("file" + std::to_string(i)), std::ios::binary) << content;
    }
}

}  // namespace bench
