/*
 * Pins the text of a release archive's address: first how a tag is escaped by itself, then how the
 * escaped tag sits in the whole address.
 */
#include "builds/archive_address.hpp"

#include <gtest/gtest.h>

namespace mg {
namespace {

TEST(ArchiveAddress, TagIsWrittenAsOnePathSegment) {
    // A tag that is just "." or ".." is escaped whole, since left plain it would be resolved as a
    // path step; "../../evil" stays one segment once its slashes are escaped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v1.08", "v1.08"},
        {"201406TEST18", "201406TEST18"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"DEMO 2013", "DEMO%202013"},
        {"v#1", "v%231"},
        {"v?x=1", "v%3Fx%3D1"},
        {"../../evil", "..%2F..%2Fevil"},
        {"a\\b", "a%5Cb"},
        {"100%", "100%25"},
        {"%2F", "%252F"},
        {"été", "%C3%A9t%C3%A9"},
        {"v+1&x", "v%2B1%26x"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
    };
    for (const auto& [tag, encoded] : cases) {
        EXPECT_EQ(encode_path_segment(tag), encoded) << tag;
    }
}

TEST(ArchiveAddress, IsBaseThenReleaseDownloadThenTagThenFileZip) {
    EXPECT_EQ(archive_address("https://host/owner/repo", "v1.08"),
              "https://host/owner/repo/releases/download/v1.08/file.zip");
    EXPECT_EQ(archive_address("https://host/owner/repo", "DEMO #1?"),
              "https://host/owner/repo/releases/download/DEMO%20%231%3F/file.zip");
}

}  // namespace
}  // namespace mg
