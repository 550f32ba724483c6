/*
 * Lets portable callers convert paths unconditionally; here they get a plain copy.
 */
#include "platform/long_paths.hpp"

namespace mg {

std::filesystem::path extended_length_path(const std::filesystem::path& path) {
    return path;
}

}  // namespace mg
