#pragma once

#include <cstddef>
#include <filesystem>

namespace bench {

// Fills `folder` (made with its parents) with `files` files "file0", "file1", ... of random
// bytes, `total_bytes` in all: a game's save folder of a given weight.
void fill_save_folder(const std::filesystem::path& folder, int files, std::size_t total_bytes,
                      unsigned seed = 42);

}  // namespace bench
