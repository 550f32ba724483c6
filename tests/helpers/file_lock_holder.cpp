// Another program asking for a file lock, for the tests of platform/file_lock.hpp: it asks once
// for the lock of the file MOSSGROVE_LOCK_HOLDER_FILE names. Holding it, it may start a program
// as a launcher starts its game (MOSSGROVE_LOCK_HOLDER_GAME), or as a child that inherits all it
// may (MOSSGROVE_LOCK_HOLDER_CHILD: this same program, asking for the same lock and answering into
// "<answer>-child"; its process id goes into "<answer>-child-id"). Then it writes what it got into
// the file MOSSGROVE_LOCK_HOLDER_ANSWER names: "held", "refused" or "failed: <the system's words>",
// written whole through a temporary name, and waits to be ended; it ends by itself after a minute,
// in case a failed test left it behind.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/file_lock.hpp"
#include "platform/game_process.hpp"
#include "platform/stand_in_game.hpp"
#include "platform/user_environment.hpp"
#include "support/scoped_environment.hpp"

namespace {

// Starts the program `variable` names, if it names one, the way `start` does.
template <typename Start>
void start_if_named(const char* variable, Start start) {
    const auto program = mg::environment_variable(variable);
    if (program && !program->empty()) {
        start(mg::path_from_utf8(*program));
    }
}

}  // namespace

int main() {
    const auto file = mg::environment_variable("MOSSGROVE_LOCK_HOLDER_FILE");
    const auto answer = mg::environment_variable("MOSSGROVE_LOCK_HOLDER_ANSWER");
    if (!file || !answer) {
        return 2;
    }
    std::error_code error;
    const mg::FileLock lock = mg::try_lock_file(mg::path_from_utf8(*file), error);
    if (lock.held()) {
        start_if_named("MOSSGROVE_LOCK_HOLDER_GAME", [](const std::filesystem::path& game) {
            [[maybe_unused]] const auto started =
                mg::start_game_process(game, game.parent_path(), "wine", {});
        });
        start_if_named("MOSSGROVE_LOCK_HOLDER_CHILD", [&](const std::filesystem::path& child) {
            mg::testing::ScopedEnvironment environment;
            environment.set("MOSSGROVE_LOCK_HOLDER_ANSWER", *answer + "-child");
            environment.unset("MOSSGROVE_LOCK_HOLDER_CHILD");
            environment.unset("MOSSGROVE_LOCK_HOLDER_GAME");
            const auto pid = mg::testing::spawn_child(child, std::filesystem::current_path(), true);
            // So that the test can end it: it outlives this program.
            mg::write_file_atomically(mg::path_from_utf8(*answer + "-child-id"),
                                      std::to_string(pid));
        });
    }
    const std::string said = error         ? "failed: " + error.message()
                             : lock.held() ? "held"
                                           : "refused";
    mg::write_file_atomically(mg::path_from_utf8(*answer), said);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
