/*
 * Runs parse_content_range over a table of header values and compares each result with the range
 * it must give, or with no result at all. The accepted rows have the exact form "bytes
 * first-last/total", with no sign, stray blank or wildcard.
 */
#include "builds/content_range.hpp"

#include <gtest/gtest.h>

#include <string>

namespace mg {
namespace {

struct RangeCase {
    std::string value;
    std::optional<ContentRange> expected;
};

TEST(ContentRange, ReadsAByteRangeAndRefusesEverythingElse) {
    // The last byte is inclusive, so 100-200/200 is refused: the last byte of 200 is number 199.
    // One row reaches the top of a signed 64-bit integer, and the 20-digit total does not fit one.
    const RangeCase cases[] = {
        {"bytes 100-199/200", ContentRange{100, 199, 200}},
        {"bytes 0-0/1", ContentRange{0, 0, 1}},
        {"bytes 66666-199999/200000", ContentRange{66666, 199999, 200000}},
        {"bytes 0-9223372036854775806/9223372036854775807",
         ContentRange{0, 9223372036854775806LL, 9223372036854775807LL}},
        {"", std::nullopt},
        {"bytes", std::nullopt},
        {"bytes */200", std::nullopt},
        {"bytes 100-199/*", std::nullopt},
        {"items 100-199/200", std::nullopt},
        {"Bytes 100-199/200", std::nullopt},
        {"bytes 100-199", std::nullopt},
        {"bytes -100-199/200", std::nullopt},
        {"bytes +100-199/200", std::nullopt},
        {"bytes 100--199/200", std::nullopt},
        {"bytes 100-199/+200", std::nullopt},
        {"bytes 100-199/200 ", std::nullopt},
        {"bytes 100 -199/200", std::nullopt},
        {"bytes 0x10-199/200", std::nullopt},
        {"bytes 200-100/300", std::nullopt},
        {"bytes 100-200/200", std::nullopt},
        {"bytes 0-1/99999999999999999999", std::nullopt},
    };
    for (const RangeCase& c : cases) {
        const auto range = parse_content_range(c.value);
        // An ASSERT, because the lines below dereference c.expected whenever a range came back.
        ASSERT_EQ(range.has_value(), c.expected.has_value()) << c.value;
        if (range) {
            EXPECT_EQ(range->first, c.expected->first) << c.value;
            EXPECT_EQ(range->last, c.expected->last) << c.value;
            EXPECT_EQ(range->total, c.expected->total) << c.value;
        }
    }
}

}  // namespace
}  // namespace mg
