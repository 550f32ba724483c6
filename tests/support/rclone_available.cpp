/*
 * Runs "rclone version" on the first call; a failed start or non-zero exit counts as absent.
 */
#include "rclone_available.hpp"

#include "platform/program_run.hpp"

namespace mg::testing {

bool rclone_installed() {
    static const bool installed = [] {
        const auto run = run_program("rclone", {"version"});
        return !run.start_error && run.exit_code == 0;
    }();
    return installed;
}

}  // namespace mg::testing
