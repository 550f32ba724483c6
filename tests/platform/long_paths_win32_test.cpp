/*
 * Checks that extended_length_path gives the expected long form of drive, share, device, relative
 * and empty paths, and that a path far beyond 260 characters comes through uncut.
 */
#include "platform/long_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mg {
namespace {

namespace fs = std::filesystem;

TEST(ExtendedLengthPath, ResolvesThePathAndPutsTheLongFormInFront) {
    // The relative row resolves against the working directory, so its expected text is built from
    // it.
    const fs::path current = fs::current_path();
    const struct {
        fs::path given;
        std::wstring expected;
    } cases[] = {
        {L"C:\\users\\player", L"\\\\?\\C:\\users\\player"},
        // The long form is taken literally by the system: it must arrive resolved.
        {L"C:/users/other/../player/./saves", L"\\\\?\\C:\\users\\player\\saves"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\saves", L"\\\\?\\UNC\\server\\share\\saves"},
        {L"//server/share/saves", L"\\\\?\\UNC\\server\\share\\saves"},
        {L"\\\\?\\C:\\already\\long", L"\\\\?\\C:\\already\\long"},
        {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
        {L"saves\\slot", L"\\\\?\\" + (current / L"saves" / L"slot").native()},
        {L"", L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.given.string());
        EXPECT_EQ(extended_length_path(row.given).native(), row.expected);
    }
}

TEST(ExtendedLengthPath, KeepsAPathPastTheOldLimitWhole) {
    // Two parts of 200 make 3 + 200 + 1 + 200 + 1 + 5 = 410 characters, while each part alone
    // stays under the 255 that NTFS allows a name.
    const std::wstring name(200, L'n');
    const fs::path given = fs::path(L"C:\\") / name / name / L"file0";
    EXPECT_EQ(extended_length_path(given).native(),
              L"\\\\?\\C:\\" + name + L"\\" + name + L"\\file0");
}

}  // namespace
}  // namespace mg
