// Syncs while a game saves beside them, in the two ways games write a save: through a temporary
// file renamed over the save, and in place, piece after piece. A real writer thread plays the
// game; whatever moment a sync meets, it neither fails nor places a copy that mixes two saves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "core/error.hpp"
#include "slots/live_save.hpp"
#include "support/console_capture.hpp"
#include "support/launcher_folder.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

void attach_live_folder_to(const LauncherFolder& folder, const std::string& slot) {
    write_text(folder.live() / "Mossgrove_Launcher.ini", "[Info]\nname = " + slot + "\n");
}

// A save of the game: `size` bytes that all say which save they belong to.
std::string save_bytes(int save, std::size_t size) {
    return std::string(size, static_cast<char>('A' + save % 26));
}

// Whether `content` is one whole save as save_bytes makes them: the right size, one save's bytes.
bool is_one_whole_save(const std::string& content, std::size_t size) {
    return content.size() == size && content.find_first_not_of(content.front()) == std::string::npos;
}

TEST(SyncBesideASavingGame, AGameSavingThroughATemporaryFileNeverFailsASync) {
    LauncherFolder folder;
    attach_live_folder_to(folder, "A");
    constexpr std::size_t piece = 16 * 1024;
    constexpr int pieces = 16;
    constexpr std::size_t size = piece * pieces;
    const fs::path save = folder.live() / "file0";
    const fs::path temporary = folder.live() / "file0.tmp";
    write_text(save, save_bytes(0, size));
    {
        ConsoleCapture quiet;
        sync_live_save(folder.paths());
    }

    // The game: writes each save into "file0.tmp" in a few writes, then renames it over "file0",
    // again and again, so a sync often lists "file0.tmp" and finds it gone a moment later.
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::atomic<int> refused_renames{0};
    std::atomic<int> lost_saves{0};
    std::thread game([&] {
        for (int next = 1; !stop; ++next) {
            {
                const std::string bytes = save_bytes(next, piece);
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                for (int i = 0; i < pieces; ++i) {
                    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                    out.flush();
                    std::this_thread::sleep_for(milliseconds(1));
                }
            }
            // Windows refuses to rename over a file that another program is reading; a game
            // tries again a moment later, as this one does.
            std::error_code error;
            for (int tries = 0; tries < 1000; ++tries) {
                fs::rename(temporary, save, error);
                if (!error) {
                    break;
                }
                ++refused_renames;
                std::this_thread::sleep_for(milliseconds(1));
            }
            lost_saves += error ? 1 : 0;
            ++saves;
            std::this_thread::sleep_for(milliseconds(20));
        }
    });

    constexpr int syncs = 100;
    int failed = 0;
    int left_out = 0;
    std::string first_failure;
    for (int sync = 0; sync < syncs; ++sync) {
        ConsoleCapture console;
        try {
            sync_live_save(folder.paths());
        } catch (const std::exception& failure) {
            if (failed++ == 0) {
                first_failure = failure.what();
            }
        }
        for (const std::string& line : console.lines()) {
            left_out += line.starts_with("vanished before its copy") ? 1 : 0;
        }
        EXPECT_TRUE(is_one_whole_save(read_text(folder.saves() / "A" / "file0"), size))
            << "sync " << sync;
    }
    stop = true;
    game.join();

    std::printf(
        "[          ] %d syncs beside %d saves through a temporary file: %d failed, %d left out "
        "a file that vanished; the game's rename was refused %d times\n",
        syncs, saves.load(), failed, left_out, refused_renames.load());
    EXPECT_EQ(failed, 0) << "first failure: " << first_failure;
    EXPECT_EQ(lost_saves, 0) << "a sync kept the game from saving for a whole second";
}

TEST(SyncBesideASavingGame, AFileRewrittenInPlaceInPiecesReachesTheSlotOnlyAsOneWholeSave) {
    LauncherFolder folder;
    attach_live_folder_to(folder, "A");
    // 1 MB rewritten in 16 pieces a few milliseconds apart, about 50 ms a save, then a rest: most
    // syncs meet the game in the middle of a save, where a copy fits between two writes.
    constexpr std::size_t piece = 64 * 1024;
    constexpr int pieces = 16;
    constexpr std::size_t size = piece * pieces;
    const fs::path file = folder.live() / "file9";
    write_text(file, save_bytes(0, size));
    {
        ConsoleCapture quiet;
        sync_live_save(folder.paths());
    }

    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread game([&] {
        for (int next = 1; !stop; ++next) {
            const std::string bytes = save_bytes(next, piece);
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            for (int i = 0; i < pieces && !stop; ++i) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                out.flush();
                std::this_thread::sleep_for(milliseconds(3));
            }
            out.close();
            ++saves;
            std::this_thread::sleep_for(milliseconds(60));
        }
    });

    constexpr int syncs = 40;
    int torn = 0;
    int left_for_later = 0;
    int placed_whole = 0;
    std::string previous = read_text(folder.saves() / "A" / "file9");
    for (int sync = 0; sync < syncs; ++sync) {
        ConsoleCapture console;
        sync_live_save(folder.paths());
        for (const std::string& line : console.lines()) {
            left_for_later += line.starts_with("still being written") ? 1 : 0;
        }
        const std::string copy = read_text(folder.saves() / "A" / "file9");
        if (!is_one_whole_save(copy, size)) {
            ++torn;
            ADD_FAILURE() << "sync " << sync << " placed a copy that mixes two saves";
        } else if (copy != previous) {
            ++placed_whole;
        }
        previous = copy;
    }
    stop = true;
    game.join();

    std::printf(
        "[          ] %d syncs beside %d saves in place: %d torn copies placed, %d new whole "
        "copies placed, %d left for the next copy\n",
        syncs, saves.load(), torn, placed_whole, left_for_later);
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace mg::testing
