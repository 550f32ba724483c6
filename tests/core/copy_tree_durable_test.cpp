// A slot must survive a crash of the machine, not only of the launcher: each file a copy puts
// in place is flushed to the disk before the rename that makes it visible, and its folder after.
// The copy runs in a child process under strace, which shows the order of those system calls.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "temp_folder.hpp"

extern char** environ;

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text;

// One successful traced call. The vector built from these keeps log order, which the before and
// after checks rest on.
struct Call {
    std::string name;
    std::vector<std::string> paths;  // the flushed file, or the rename's source and target
};

// Lines like `fdatasync(5</a/.mg.partial-1-0>) = 0` and `rename("/a/x", "/a/y") = 0`.
std::vector<Call> read_calls(const fs::path& log) {
    // A leading process number is optional, and the line must end in "= 0", so failed calls and
    // exit notices are dropped. From `812 rename("/a/x", "/a/y") = 0` it takes the name rename and
    // the text between the outer brackets.
    const std::regex call(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+0$)");
    const std::regex descriptor(R"(^\d+<(.*)>$)");
    // The re delimiter is needed because the pattern itself contains )", which would end a plain
    // raw string.
    const std::regex quoted(R"re("([^"]*)")re");
    std::vector<Call> calls;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, call)) {
            continue;
        }
        Call found{match[1], {}};
        const std::string arguments = match[2];
        std::smatch path;
        // The prefix also takes in renameat and renameat2; collecting just the quoted strings
        // passes over their descriptor and flag arguments.
        if (found.name.starts_with("rename")) {
            for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), quoted);
                 it != std::sregex_iterator(); ++it) {
                found.paths.push_back((*it)[1]);
            }
        } else if (std::regex_match(arguments, path, descriptor)) {
            found.paths.push_back(path[1]);
        }
        calls.push_back(found);
    }
    return calls;
}

// Gives an empty path when none of the three folders has it, which the test treats as a failure
// and not as a skip.
fs::path find_strace() {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fs::exists(fs::path(folder) / "strace")) {
            return fs::path(folder) / "strace";
        }
    }
    return {};
}

TEST(CopyTreeDurable, FlushesEachFileBeforeItsRenameAndTheFolderAfter) {
    const fs::path strace = find_strace();
    ASSERT_FALSE(strace.empty()) << "strace is needed here; ./scripts/setup installs it";
    TempFolder temp;
    write_text(temp / "live" / "file0", "new save");
    write_text(temp / "live" / "mossgrove.ini", "[General]\n");
    write_text(temp / "live" / "sub" / "file9", "nine");
    write_text(temp / "slot" / "file0", "old save");
    // Replacing a read-only file by rename needs write access to its folder, not to the file.
    fs::permissions(temp / "slot" / "file0", fs::perms::owner_read);

    const std::string log = (temp / "calls.log").string();
    // The link is resolved in this process, since inside the child /proc/self/exe would point at
    // strace.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {strace.string(),
                                          "-f",
                                          "-y",
                                          "-qq",
                                          "-o",
                                          log,
                                          "-e",
                                          "trace=fsync,fdatasync,rename,renameat,renameat2",
                                          self,
                                          "--gtest_filter=CopyTreeChild.CopiesWhenAskedTo"};
    std::vector<char*> argv;
    // Taken by reference because argv keeps pointers into these strings; a copy would leave them
    // dangling, and arguments must stay unchanged until the spawn.
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string from = "MG_COPY_FROM=" + (temp / "live").string();
    const std::string to = "MG_COPY_TO=" + (temp / "slot").string();
    // The leak checker cannot work under a tracer; in a sanitizer build it would end the child.
    const std::string no_leak_check = "ASAN_OPTIONS=detect_leaks=0";
    char* envp[] = {const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()),
                    const_cast<char*>(no_leak_check.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // strace exits with the status of the program it ran, so a failed test in the child stops the
    // check here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<Call> calls = read_calls(log);
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!calls[i].name.starts_with("rename") || calls[i].paths.size() != 2) {
            continue;
        }
        const std::string& temporary = calls[i].paths[0];
        const fs::path target = calls[i].paths[1];
        placed.push_back(target.lexically_relative(temp / "slot").generic_string());
        // Searches the calls before this rename. The flush is matched by the temporary name, the
        // one the file had at that time; without it a crash could leave the new name on missing or
        // partial data.
        const auto flushed_before =
            std::any_of(calls.begin(), calls.begin() + i, [&](const Call& c) {
                return (c.name == "fdatasync" || c.name == "fsync") &&
                       c.paths == std::vector{temporary};
            });
        EXPECT_TRUE(flushed_before)
            << temporary << " was renamed over " << target << " without being flushed first";
        // Flushing the folder makes the rename itself last. One later flush may serve several
        // renames; for slot/sub/file9 it is slot/sub that must appear.
        const auto folder_after = std::any_of(calls.begin() + i, calls.end(), [&](const Call& c) {
            return c.name == "fsync" && c.paths == std::vector{target.parent_path().string()};
        });
        EXPECT_TRUE(folder_after) << "the folder of " << target << " was not flushed after";
    }
    // The loop above passes if no rename was logged at all, so each expected file must also be
    // found among the targets.
    for (const std::string name : {"file0", "mossgrove.ini", "sub/file9"}) {
        EXPECT_NE(std::find(placed.begin(), placed.end(), name), placed.end())
            << name << " was not put in place by a rename";
    }
}

}  // namespace
}  // namespace mg
