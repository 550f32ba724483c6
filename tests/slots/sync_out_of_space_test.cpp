// A sync that runs out of disk space places none of the save: the slot keeps the whole save
// before it, and the failure says the disk is full. Run on a real small file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/error.hpp"
#include "slots/live_save.hpp"
#include "support/console_capture.hpp"
#include "support/file_times.hpp"
#include "support/folder_trees.hpp"
#include "support/small_file_system.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t megabyte = 1024 * 1024;

// Save `number` of a game as the slot and the live save folder hold it: a small "file0" and an
// 18 MB "file9".
void write_save(const fs::path& folder, int number) {
    write_text(folder / "Mossgrove_Launcher.ini", "[Info]\nname = A\n");
    write_text(folder / "file0", "save " + std::to_string(number));
    write_text(folder / "file9", std::string(18 * megabyte, static_cast<char>('0' + number)));
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(10 - number);
    set_modification_time(folder / "file0", whole_microseconds(when));
    set_modification_time(folder / "file9", whole_microseconds(when));
}

// Fills the file system that holds `folder` to the last byte.
void fill_up(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(64 * 1024, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
}

TEST(SyncOutOfSpace, PlacesNoneOfTheSaveAndSaysTheDiskIsFull) {
    const struct {
        const char* when;
        bool full_before;
    } cases[] = {
        {"the disk fills up during the copy", false},
        {"the disk is full before the sync", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.when);
        TempFolder temp;
        // 24 MB: room for the slot's save and a little more, not for a second "file9".
        SmallFileSystem disk(temp / "disk", 24 * megabyte);
        if (!disk.unavailable().empty()) {
            GTEST_SKIP() << disk.unavailable();
        }
        LauncherPaths paths;
        paths.launcher_folder = temp / "disk" / "launcher";
        paths.slots_folder = paths.launcher_folder / "saves";
        paths.live_save_folder = temp / "live";
        const fs::path slot = paths.slots_folder / "A";
        write_save(slot, 1);
        write_save(paths.live_save_folder, 2);
        if (row.full_before) {
            fill_up(paths.launcher_folder);
        }
        const std::map<std::string, std::string> before = tree_contents(slot);
        ConsoleCapture console;

        try {
            sync_live_save(paths);
            ADD_FAILURE() << "the sync did not fail";
        } catch (const LauncherError& failure) {
            const std::string message = failure.what();
            EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
            EXPECT_EQ(message.find("Input/output error"), std::string::npos) << message;
        }

        // The slot's state after the failed sync: the save before, whole, and nothing else.
        EXPECT_TRUE(tree_contents(slot) == before)
            << "the slot changed: it holds " << ::testing::PrintToString(tree_of(slot));
        EXPECT_EQ(read_text(slot / "file0"), "save 1");

        // With room again, the next sync places the whole new save.
        fs::remove(paths.launcher_folder / "filler");
        disk.resize(64 * megabyte);
        sync_live_save(paths);
        EXPECT_EQ(read_text(slot / "file0"), "save 2");
        EXPECT_EQ(read_text(slot / "file9"), std::string(18 * megabyte, '2'));
    }
}

}  // namespace
}  // namespace mg::testing
