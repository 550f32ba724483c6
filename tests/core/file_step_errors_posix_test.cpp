// The durable writes and the file stamps fail the way every file step of the launcher does: the
// kind named after the system's error, then the step, the system's words and the path.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/durable_files.hpp"
#include "core/error.hpp"
#include "core/file_attributes.hpp"
#include "error_kind_printing.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text;

// Runs a table of file steps that must fail and compares kind and full text. The exact wording
// counts: a step that words its error in its own way, or leaves out the path, breaks its row.
TEST(FileStepErrors, NameTheKindTheStepTheSystemsWordsAndThePath) {
    TempFolder folder;
    // Never created, so steps given this path meet a missing file.
    const fs::path missing = folder / "missing";
    const fs::path file = folder / "file";
    write_text(file, "content");
    // Ends with the opening quote; a row adds the path and the closing quote, as in "cannot flush:
    // No such file or directory: '/x/missing'".
    const std::string not_found = "No such file or directory: '";

    struct Case {
        std::string step;
        std::function<void()> run;
        ErrorKind kind;
        std::string message;
    };
    // The lambdas capture the paths by reference and run only in the loop below, while those paths
    // are still alive. In the stamp row, read_stamp(file) succeeds, so the failure comes from
    // setting the times. The replace row names the target in its message, although the source is
    // what is missing.
    const std::vector<Case> cases = {
        {"begin flush", [&] { begin_flush(missing); }, ErrorKind::file_not_found,
         "cannot flush: " + not_found + missing.string() + "'"},
        {"flush file", [&] { flush_file(missing); }, ErrorKind::file_not_found,
         "cannot flush: " + not_found + missing.string() + "'"},
        {"flush folder", [&] { flush_folder(missing); }, ErrorKind::file_not_found,
         "cannot flush folder: " + not_found + missing.string() + "'"},
        {"flush a file as a folder", [&] { flush_folder(file); }, ErrorKind::not_a_directory,
         "cannot flush folder: Not a directory: '" + file.string() + "'"},
        {"rename over", [&] { rename_over(missing, file); }, ErrorKind::file_not_found,
         "cannot replace: " + not_found + file.string() + "'"},
        {"read stamp", [&] { read_stamp(missing); }, ErrorKind::file_not_found,
         "cannot read times: " + not_found + missing.string() + "'"},
        {"apply stamp", [&] { apply_stamp(missing, read_stamp(file)); }, ErrorKind::file_not_found,
         "cannot set times: " + not_found + missing.string() + "'"},
        {"apply stored permissions", [&] { apply_stored_permissions(missing, 0644); },
         ErrorKind::file_not_found, "cannot set mode: " + not_found + missing.string() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        try {
            // An exception of another type is not caught here and fails the test as a whole.
            c.run();
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const LauncherError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Of the calls above, rename_over is the one that would have replaced this file.
    EXPECT_TRUE(fs::exists(file)) << "a failed replace leaves the target";
}

}  // namespace
}  // namespace mg
