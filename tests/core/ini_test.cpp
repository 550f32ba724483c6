/*
 * Checks the INI reader and writer through text held in memory, without touching a file. The
 * reader tests parse a short document and ask for values by section and key, or expect a
 * LauncherError for text that breaks the format. The writer test compares the exact layout and
 * then parses the written text again, so there both halves have to agree on how percent signs and
 * line breaks are stored.
 */
#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/ini.hpp"
#include "error_kind_printing.hpp"

namespace mg {
namespace {

TEST(IniReader, ReadsSectionsKeysWithoutCaseAndBothSeparators) {
    const auto ini = IniDocument::parse(
        "# the game's settings\n"
        "[General]\n"
        "Name=\"Moss\"\n"
        "LOVE : \"1.000000\"\r\n"
        "; a comment\n"
        "\n"
        "[Info]\n"
        "name = A\n");
    // The quotes belong to the value and are not stripped, while spaces around the separator and
    // the carriage return at a line's end are.
    EXPECT_EQ(ini.value("General", "name"), "\"Moss\"");
    EXPECT_EQ(ini.value("General", "Love"), "\"1.000000\"");
    EXPECT_EQ(ini.value("Info", "NAME"), "A");
    EXPECT_FALSE(ini.value("general", "name").has_value()) << "section names are exact";
    EXPECT_FALSE(ini.value("General", "room").has_value());
}

TEST(IniReader, JoinsIndentedContinuationLines) {
    const auto ini = IniDocument::parse("[S]\nkey = first\n  second\n\tthird\nother = x\n");
    // The indent of a continuation line, spaces or a tab, is dropped and the lines are joined with
    // a single line feed. The line that starts in the first column begins a new key.
    EXPECT_EQ(ini.value("S", "key"), "first\nsecond\nthird");
    EXPECT_EQ(ini.value("S", "other"), "x");
}

TEST(IniReader, RefusesMalformedText) {
    const char* const malformed[] = {
        "name = A\n[Info]\n",            // key before any section
        "[Info]\nname = A\n[Info]\n",    // section twice
        "[Info]\nname = A\nNAME = B\n",  // key twice, whatever its case
        "[Info]\njust some words\n",     // neither key nor comment
        "[Info]\n= value\n",             // no key
    };
    for (const char* text : malformed) {
        EXPECT_THROW(IniDocument::parse(text), LauncherError) << text;
    }
}

TEST(IniReader, RequiredValueNamesWhatIsMissing) {
    const auto ini = IniDocument::parse("[Other]\nx = 1\n");
    try {
        ini.required_value("Info", "name");
        FAIL() << "expected a failure";
    } catch (const LauncherError& failure) {
        EXPECT_EQ(failure.kind(), ErrorKind::no_section);
    }
    const auto no_key = IniDocument::parse("[Info]\nx = 1\n");
    // Here the section exists and only the key is missing, which must fail as well.
    EXPECT_THROW(no_key.required_value("Info", "name"), LauncherError);
}

TEST(IniWriter, WritesTheMarkerLayoutAndReadsBackEveryValue) {
    IniDocument ini;
    ini.set("Info", "name", "A");
    EXPECT_EQ(ini.write("\n"), "[Info]\nname = A\n\n");
    EXPECT_EQ(ini.write("\r\n"), "[Info]\r\nname = A\r\n\r\n");

    // Values that would change if written as they stand: a plain "%%" would read back as "%", and
    // an unindented second line would not be taken as part of the value.
    const std::string tricky[] = {"100% moss", "%%", "a%(b)s", "two\nlines", "  spaced  ", "été"};
    for (const std::string& value : tricky) {
        IniDocument out;
        out.set("Info", "Name", value);
        const auto back = IniDocument::parse(out.write("\n"));
        // Outer spaces are the one thing lost on the way, because the reader trims the value.
        const std::string expected = value == "  spaced  " ? "spaced" : value;
        EXPECT_EQ(back.value("Info", "name"), expected) << value;
    }
}

TEST(IniReader, DoubledPercentReadsAsOneAndALonePercentStays) {
    // In c the doubled sign becomes one and the lone sign before x stays, so "100%% sure %x" reads
    // as "100% sure %x".
    const auto ini = IniDocument::parse("[S]\na = 50%%\nb = 50%\nc = 100%% sure %x\n");
    EXPECT_EQ(ini.value("S", "a"), "50%");
    EXPECT_EQ(ini.value("S", "b"), "50%");
    EXPECT_EQ(ini.value("S", "c"), "100% sure %x");
}

}  // namespace
}  // namespace mg
