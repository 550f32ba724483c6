// Another program asking for a file lock, for the tests of platform/file_lock.hpp: it asks once
// for the lock of the file MOSSGROVE_LOCK_HOLDER_FILE names and writes what it got into the file
// MOSSGROVE_LOCK_HOLDER_ANSWER names: "held", "refused" or "failed: <the system's words>",
// written whole through a temporary name, so a test waiting for it never reads half an answer.
// Then it waits to be ended (keeping a granted lock, and whatever it inherited from the test);
// it ends by itself after a minute, in case a failed test left it behind.

#include <chrono>
#include <thread>

#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/file_lock.hpp"
#include "platform/user_environment.hpp"

int main() {
    const auto file = mg::environment_variable("MOSSGROVE_LOCK_HOLDER_FILE");
    const auto answer = mg::environment_variable("MOSSGROVE_LOCK_HOLDER_ANSWER");
    if (!file || !answer) {
        return 2;
    }
    std::error_code error;
    const mg::FileLock lock = mg::try_lock_file(mg::path_from_utf8(*file), error);
    const std::string said = error         ? "failed: " + error.message()
                             : lock.held() ? "held"
                                           : "refused";
    mg::write_file_atomically(mg::path_from_utf8(*answer), said);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
