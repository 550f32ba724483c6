// The file lock with real processes: the lock holder program (tests/helpers) plays a launcher
// asking for the same lock, and the children it starts play the game.
#include "platform/file_lock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/text_paths.hpp"
#include "platform/game_process.hpp"
#include "platform/stand_in_game.hpp"
#include "support/file_times.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

// What the other process starts once it holds the lock.
struct Starts {
    fs::path game;                  // a program, as a launcher starts its game
    bool inheriting_child = false;  // another holder that inherits all it may
};

// Another process asking once for the lock of `file`, then running until end(): a granted lock
// is kept until then.
class OtherProcess {
  public:
    explicit OtherProcess(const fs::path& file, const Starts& starts = {}) {
        // A copy under the temporary folder: a path every system (Wine too) starts programs from.
        const fs::path program = folder_ / "file-lock-holder.exe";
        fs::copy_file(MG_FILE_LOCK_HOLDER, program);
        ScopedEnvironment environment;
        environment.set("MOSSGROVE_LOCK_HOLDER_FILE", utf8_from_path(file));
        environment.set("MOSSGROVE_LOCK_HOLDER_ANSWER", utf8_from_path(folder_ / "answer"));
        environment.set("MOSSGROVE_LOCK_HOLDER_GAME", utf8_from_path(starts.game));
        environment.set("MOSSGROVE_LOCK_HOLDER_CHILD",
                        starts.inheriting_child ? utf8_from_path(program) : "");
        pid_ = spawn_child(program, folder_.path());
    }
    ~OtherProcess() {
        end();
        if (fs::exists(folder_ / "answer-child-id")) {
            end_child(std::stoi(read_text(folder_ / "answer-child-id")));
        }
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // "held", "refused" or "failed: <reason>", once it has asked; "" when it never answers.
    std::string answer() const { return answer_in(folder_ / "answer"); }
    // What the child it started got when it asked in turn.
    std::string child_answer() const { return answer_in(folder_ / "answer-child"); }

    // Ends it by force, as a launcher that crashed or was killed. A child it started runs on.
    void end() {
        if (pid_ != 0) {
            end_child(pid_);
            pid_ = 0;
        }
    }

  private:
    static std::string answer_in(const fs::path& file) {
        std::string text;
        eventually(
            [&] {
                std::ifstream in(file, std::ios::binary);
                std::ostringstream content;
                content << in.rdbuf();
                text = content.str();
                return !text.empty();
            },
            std::chrono::seconds(60));
        return text;
    }

    TempFolder folder_;
    ProcessId pid_ = 0;
};

// Takes the lock once the system has let the ended holder's go; empty if it never does.
FileLock lock_once_free(const fs::path& file) {
    FileLock lock;
    std::error_code error;
    eventually([&] {
        lock = try_lock_file(file, error);
        return lock.held() || error;
    });
    EXPECT_FALSE(error) << error.message();
    return lock;
}

TEST(FileLock, OneHolderAtATimeAcrossProcessesUntilTheHolderEndsOrIsKilled) {
    TempFolder folder;
    const fs::path file = folder / "MOSSGROVE.launcher-lock";

    OtherProcess first(file);
    ASSERT_EQ(first.answer(), "held");
    std::error_code error;
    EXPECT_FALSE(try_lock_file(file, error).held());
    EXPECT_FALSE(error) << "a held lock is a refusal, not a failure: " << error.message();
    OtherProcess second(file);
    EXPECT_EQ(second.answer(), "refused");

    first.end();
    FileLock mine = lock_once_free(file);
    ASSERT_TRUE(mine.held()) << "a killed holder's lock is given back by the system";
    OtherProcess third(file);
    EXPECT_EQ(third.answer(), "refused");
    EXPECT_FALSE(try_lock_file(file, error).held()) << "one holder within a process too";

    mine = FileLock();
    OtherProcess fourth(file);
    EXPECT_EQ(fourth.answer(), "held") << "given back when the lock ends";
}

TEST(FileLock, AChildThatInheritsAllItMayDoesNotKeepTheLockOfAKilledHolder) {
    TempFolder folder;
    const fs::path file = folder / "MOSSGROVE.launcher-lock";
    OtherProcess holder(file, {.game = {}, .inheriting_child = true});
    ASSERT_EQ(holder.answer(), "held");
    ASSERT_EQ(holder.child_answer(), "refused") << "the child runs, started while it was held";

    holder.end();

    EXPECT_TRUE(lock_once_free(file).held()) << "the child, still running, must not hold it";
}

TEST(FileLock, AMissingFileIsCreatedEmptyAndAnExistingOneIsLeftAsItWas) {
    TempFolder folder;
    const fs::path missing = folder / "new.launcher-lock";
    const fs::path existing = folder / "old.launcher-lock";
    write_text(existing, "left by an older launcher");
    set_modification_time(existing, fs::file_time_type::clock::now() - std::chrono::hours(48));
    const FileTimes before = file_times(existing);

    {
        std::error_code error;
        const FileLock created = try_lock_file(missing, error);
        EXPECT_TRUE(created.held()) << error.message();
        const FileLock taken = try_lock_file(existing, error);
        EXPECT_TRUE(taken.held()) << error.message();
        const FileLock refused = try_lock_file(existing, error);
        EXPECT_FALSE(refused.held());
        EXPECT_FALSE(error) << error.message();
    }

    EXPECT_EQ(fs::file_size(missing), 0u);
    EXPECT_EQ(read_text(existing), "left by an older launcher");
    EXPECT_EQ(file_times(existing).modification, before.modification);
}

TEST(FileLock, AFileThatCannotBeOpenedIsAFailureNotARefusal) {
    TempFolder folder;
    std::error_code error;

    const FileLock lock = try_lock_file(folder / "no such folder" / "x.launcher-lock", error);

    EXPECT_FALSE(lock.held());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory) << error.message();
    EXPECT_FALSE(fs::exists(folder / "no such folder")) << "the folder is never created";
}

// Listed with the game process tests: a game another test kills would prove nothing here.
TEST(StartGame, TheGameOfALauncherThatWasKilledDoesNotKeepItsLock) {
    GameLauncherFolder folder;
    ScopedEnvironment environment;
    folder.point_game_here(environment);
    const auto game = folder.install_game(folder.versions() / "B");
    const fs::path file = folder.root() / "MOSSGROVE.launcher-lock";
    OtherProcess launcher(file, {.game = game});
    ASSERT_EQ(launcher.answer(), "held");
    ASSERT_TRUE(eventually([&] { return !processes_in(game.parent_path()).empty(); }));

    launcher.end();

    EXPECT_TRUE(lock_once_free(file).held()) << "the game, still running, must not hold it";
    EXPECT_FALSE(processes_in(game.parent_path()).empty()) << "the game ended too early to tell";
    std::error_code ignored;
    kill_game(ignored);
}

}  // namespace
}  // namespace mg::testing
