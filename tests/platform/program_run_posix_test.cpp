#include "platform/program_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.hpp"

namespace mg {
namespace {

// No shell stands between the launcher and the program: quotes, blanks, '$', ';' and a leading
// '-' reach it as they are.
TEST(ProgramRun, ArgumentsReachTheProgramAsTheyAre) {
    const auto run = run_program("printf", {"%s|", "a b", "$HOME", "x; rm -rf y", "--", "-v", ""});
    ASSERT_FALSE(run.start_error) << run.start_error.message();
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "a b|$HOME|x; rm -rf y|--|-v||");
}

TEST(ProgramRun, BothOutputsAndTheStatusComeBack) {
    // More than a pipe holds on each output, so reading one while the other fills would hang.
    const auto run = run_program(
        "sh", {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2; exit 7"});
    ASSERT_FALSE(run.start_error);
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_EQ(run.output.size(), 300000u);
    EXPECT_EQ(run.error_output.size(), 200000u);
}

// The error output is handed on while the program still runs: here the program goes on only
// once the launcher's side has seen its first line, and gives up after five seconds otherwise.
TEST(ProgramRun, ErrorOutputIsHandedOnAsItArrives) {
    testing::TempFolder temp;
    const auto seen = temp.path() / "seen";
    std::string pieces;
    const auto run = run_program(
        "sh",
        {"-c",
         "echo ready >&2; i=0; while [ ! -e \"$1\" ]; do i=$((i+1)); [ $i -gt 500 ] && exit 9; "
         "sleep 0.01; done; echo done >&2",
         "sh", seen.string()},
        [&](std::string_view piece) {
            pieces += piece;
            std::ofstream touched(seen);
        });
    ASSERT_FALSE(run.start_error);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(pieces, "ready\ndone\n");
    EXPECT_EQ(run.error_output, pieces);
}

TEST(ProgramRun, AMissingProgramStartsNothing) {
    const auto run = run_program("mossgrove-no-such-program", {});
    EXPECT_EQ(run.start_error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace mg
