/*
 * Feeds odd and hostile archive member names to sanitize_member_name, which splits a name into
 * harmless path parts, and to names_folder, which tells folders by their last character. Beyond
 * the expected result of each row, the first test checks rules that every returned part must keep.
 */
#include "builds/member_names.hpp"

#include <gtest/gtest.h>

namespace mg {
namespace {

// An empty list gives "", which stands for a skipped member. An empty first part would vanish here
// too; the check of each part below catches it.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : "/") + part;
    }
    return out;
}

// "" in the right column: nothing is left, the member is skipped.
TEST(MemberNames, HostileNamesStayBelowTheBuildsFolder) {
    // A ".." is dropped, not resolved, so "v1.08/../../../etc/passwd" keeps v1.08. Drive and
    // "//server/share" prefixes go, while a later colon becomes "_". Trailing dots are cut, but a
    // leading blank stays: " ./x" gives " /x".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v1.08/MOSSGROVE.exe", "v1.08/MOSSGROVE.exe"},
        {"v1.08\\data\\level.dat", "v1.08/data/level.dat"},
        {"v1.08/", "v1.08"},
        {"../evil.exe", "evil.exe"},
        {"..\\evil.exe", "evil.exe"},
        {"v1.08/../../../etc/passwd", "v1.08/etc/passwd"},
        {"./a/./b", "a/b"},
        {"/etc/passwd", "etc/passwd"},
        {"\\Windows\\System32\\x.dll", "Windows/System32/x.dll"},
        {"C:\\Windows\\x.dll", "Windows/x.dll"},
        {"c:/Windows/x.dll", "Windows/x.dll"},
        {"C:relative.txt", "relative.txt"},
        {"\\\\server\\share\\dir\\x.txt", "dir/x.txt"},
        {"//server/share/dir/x.txt", "dir/x.txt"},
        {"\\\\?\\C:\\x.txt", "x.txt"},
        {"\\\\server\\share", ""},
        {"a/b:c", "a/b_c"},
        {"a<b>c|d\"e?f*g", "a_b_c_d_e_f_g"},
        {"dir./file...", "dir/file"},
        {"...", ""},
        {"a/.../b", "a/b"},
        {"..", ""},
        {"../", ""},
        {"", ""},
        {"///", ""},
        {"///x/y", "x/y"},
        {"a//b", "a/b"},
        {"C:", ""},
        {"été/ünï.txt", "été/ünï.txt"},
        {" ./x", " /x"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(joined(sanitize_member_name(name)), expected) << "name: " << name;
        for (const std::string& part : sanitize_member_name(name)) {
            EXPECT_FALSE(part.empty() || part == "." || part == "..") << name;
            EXPECT_EQ(part.find_first_of("/\\:<>|\"?*"), std::string::npos) << name;
            EXPECT_NE(part.back(), '.') << name;
        }
    }
}

TEST(MemberNames, ATrailingSeparatorMarksAFolder) {
    EXPECT_TRUE(names_folder("v1.08/"));
    EXPECT_TRUE(names_folder("v1.08\\data\\"));
    EXPECT_FALSE(names_folder("v1.08/MOSSGROVE.exe"));
    EXPECT_FALSE(names_folder(""));
}

}  // namespace
}  // namespace mg
