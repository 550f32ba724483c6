/*
 * Checks which texts pass as the name of a single folder and how a refusal is worded. One table
 * drives both the yes-or-no function and the throwing one, so the two cannot drift apart
 * unnoticed. A separate test fixes the error kind and the exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error.hpp"
#include "core/names.hpp"
#include "error_kind_printing.hpp"

namespace mg {
namespace {

struct NameCase {
    std::string name;
    bool plain;
};

TEST(PlainFolderName, AcceptsOneFolderNameAndRefusesAnythingElse) {
    // The name with a NUL byte is built with its length, 3. As a bare literal it would end at the
    // NUL and arrive as "a", which is a plain name.
    const NameCase cases[] = {
        {"A", true},
        {"Moss run 2", true},
        {"v1.08", true},
        {"50%", true},
        {"été", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:", false},
        {"name ", false},
        {"name.", false},
        {std::string("a\0b", 3), false},
        // Names a slot's marker would read back as another name, or not at all.
        {" a", false},
        {"\ta", false},
        {"c\n#x", false},
        {"j\n\nk", false},
        {"a\rb", false},
        {"a\x7F", false},
        {"a b", true},
        {"#x", true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(is_plain_folder_name(c.name), c.plain) << "'" << c.name << "'";
        if (c.plain) {
            EXPECT_NO_THROW(require_plain_folder_name(c.name, "Slot"));
        } else {
            EXPECT_THROW(require_plain_folder_name(c.name, "Slot"), LauncherError);
        }
    }
}

TEST(PlainFolderName, RefusalShowsControlCharactersOnOneLine) {
    try {
        require_plain_folder_name("c\n#x", "save");
        FAIL() << "not refused";
    } catch (const LauncherError& refusal) {
        EXPECT_EQ(refusal.kind(), ErrorKind::value);
        // The line feed is shown as the four characters \x0A, so the message stays on one line.
        // The second argument, "save", opens the message.
        EXPECT_EQ(std::string(refusal.what()), "save name is not a plain folder name: 'c\\x0A#x'");
    }
}

}  // namespace
}  // namespace mg
