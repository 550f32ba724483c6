/*
 * Derives the permission bits from the read-only attribute alone.
 */
#include "permission_bits.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace mg::testing {

unsigned permission_bits(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // Has to come first: this value has every bit set and would pass for read-only.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "cannot read the attributes of " << file.string() << ": error "
                      << GetLastError();
        return 0;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
}

}  // namespace mg::testing
