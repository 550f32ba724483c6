// A copy killed part-way through must leave each destination file either as it was or as the
// new one, never cut short: a save slot keeps a whole save whatever happens to the launcher.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/copy_journal.hpp"
#include "core/copy_tree.hpp"
#include "temp_folder.hpp"

extern char** environ;

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The size has to stay a multiple of the 1 MiB block that fill writes: 24 blocks land on it
// exactly, while a size such as 24.5 MiB would be overshot to 25 and uniform_content would answer
// '?' for an intact file.
constexpr std::size_t file_size = 24 * 1024 * 1024;
constexpr int file_count = 6;

// Creates the parent folders when needed, then replaces whatever the file held with file_size
// copies of one byte, so a single letter tells later which copy a file came from.
void fill(const fs::path& file, char byte) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string block(1024 * 1024, byte);
    for (std::size_t written = 0; written < file_size; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// Whole and uniform: every byte is the same, and the size is the full size.
char uniform_content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string block(1024 * 1024, '\0');
    char first = 0;
    std::size_t total = 0;
    // The last read of a file may stop short and set the fail state, yet still deliver bytes;
    // gcount() keeps that block in the loop. The loop ends once a read delivers nothing, which is
    // at once for a file that is empty or cannot be opened.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        if (total == 0) {
            first = block[0];
        }
        // A uniform block gives npos, the largest size_t, so the test is false. After a short read
        // the tail of the block still holds older bytes, and a mismatch found there has an index
        // of at least got and is ignored.
        if (block.find_first_not_of(first, 0) < got) {
            return '?';
        }
        total += got;
    }
    // A file cut at a block boundary is uniform too, so only the size gives it away: 23 MiB of 'N'
    // yields '?', as does an empty file with its total of 0.
    return total == file_size ? first : '?';
}

// Starts this same test program again, filtered down to CopyTreeChild, so that the copy runs in a
// process of its own that can be killed. The folders travel in two environment variables. The
// caller has to wait for the returned process id.
pid_t spawn_copy(const fs::path& source, const fs::path& destination) {
    const std::string filter = "--gtest_filter=CopyTreeChild.CopiesWhenAskedTo";
    const std::string from = "MG_COPY_FROM=" + source.string();
    const std::string to = "MG_COPY_TO=" + destination.string();
    // The link names the running program whatever the working directory is. The string is not
    // const because argv needs a writable char pointer.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    // This list is the child's whole environment, not an addition to the parent's: it sees these
    // two variables and nothing else.
    char* envp[] = {const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp), 0);
    return pid;
}

// Runs only as the child of the test below.
TEST(CopyTreeChild, CopiesWhenAskedTo) {
    const char* from = std::getenv("MG_COPY_FROM");
    const char* to = std::getenv("MG_COPY_TO");
    // An ordinary run of the test program selects this test as well; without the variables it has
    // nothing to copy and skips.
    if (from == nullptr || to == nullptr) {
        GTEST_SKIP() << "only runs as the child of CopyTreeKilledPartWay";
    }
    copy_tree(from, to, true);
}

// Each file is judged alone here: 'O' is the old content, 'N' the new. A slot with four old files
// and two new ones passes, and only a '?' fails. The stricter promise for the folder as a whole is
// tested further down, after finish_interrupted_copy.
TEST(CopyTreeKilledPartWay, LeavesEveryFileWholeOldOrNew) {
    TempFolder temp;
    for (int i = 0; i < file_count; ++i) {
        fill(temp / "live" / ("file" + std::to_string(i)), 'N');
        fill(temp / "slot" / ("file" + std::to_string(i)), 'O');
    }
    // Kill at several moments of the copy; each round starts from the old slot.
    for (const int delay_ms : {30, 90, 180}) {
        const pid_t child = spawn_copy(temp / "live", temp / "slot");
        // The delay runs from the spawn, so the child's own start-up takes a part of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        ::kill(child, SIGKILL);
        // The wait returns once the child is gone, so nothing writes to the slot while it is being
        // read.
        int status = 0;
        ::waitpid(child, &status, 0);

        int old_files = 0;
        for (int i = 0; i < file_count; ++i) {
            const char content = uniform_content(temp / "slot" / ("file" + std::to_string(i)));
            EXPECT_TRUE(content == 'O' || content == 'N')
                << "file" << i << " is cut short after a kill at " << delay_ms << " ms";
            // The comparison adds 1 or 0, which counts the files still old.
            old_files += content == 'O';
        }
        for (int i = 0; i < file_count; ++i) {
            fill(temp / "slot" / ("file" + std::to_string(i)), 'O');
        }
        // Kept in the test report for information; no expectation depends on how far the copy got.
        RecordProperty("old_files_at_" + std::to_string(delay_ms), old_files);
    }
}

// Rewrites the six known files and touches nothing else, so whatever else a killed copy left in
// the folder stays there.
void refill(const fs::path& folder, char byte) {
    for (int i = 0; i < file_count; ++i) {
        fill(folder / ("file" + std::to_string(i)), byte);
    }
}

// Returns only after the killed child has been waited for, so the caller may inspect or repair the
// destination straight away.
void kill_after(const fs::path& source, const fs::path& destination,
                std::chrono::microseconds delay) {
    const pid_t child = spawn_copy(source, destination);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST(CopyTreeKilledPartWay, IsUndoneOrFinishedAtTheNextStartSoNoFolderMixesTwoCopies) {
    TempFolder temp;
    refill(temp / "live", 'N');
    refill(temp / "slot", 'O');
    // How long a whole copy takes here, so the kills fall inside it.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    // Measured from spawn to exit, start-up included, because kill_after also counts its delay
    // from the spawn.
    const pid_t whole = spawn_copy(temp / "live", temp / "slot");
    ::waitpid(whole, &status, 0);
    const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    for (const double fraction : {0.1, 0.3, 0.5, 0.7, 0.9, 0.97}) {
        SCOPED_TRACE(fraction);
        // Needed in the first round too, as the timed copy has just turned the slot to 'N'.
        refill(temp / "slot", 'O');
        // With a measured 400000 microseconds, the fraction 0.3 kills the child after 120000.
        kill_after(temp / "live", temp / "slot",
                   std::chrono::microseconds(static_cast<long>(duration.count() * fraction)));

        finish_interrupted_copy(temp / "slot");  // what the launcher does when it starts

        // One letter per file, in order: "OOOOOO" is a copy undone and "NNNNNN" one finished,
        // while "NNNOOO" or any '?' fails.
        std::string contents;
        for (int i = 0; i < file_count; ++i) {
            contents += uniform_content(temp / "slot" / ("file" + std::to_string(i)));
        }
        EXPECT_TRUE(contents == std::string(file_count, 'O') ||
                    contents == std::string(file_count, 'N'))
            << "the slot holds " << contents;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp / "slot")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"file0", "file1", "file2", "file3", "file4", "file5"}))
            << "temporary files or a journal stayed";
    }
}

}  // namespace
}  // namespace mg
