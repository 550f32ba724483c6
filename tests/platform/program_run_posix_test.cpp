#include "platform/program_run.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(ProgramRun, AMissingProgramStartsNothing) {
    const auto run = run_program("mossgrove-no-such-program", {});
    EXPECT_EQ(run.start_error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace mg
