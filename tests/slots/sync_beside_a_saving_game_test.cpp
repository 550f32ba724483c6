// Syncs while a game saves beside them, in the two ways games write a save: through a temporary
// file renamed over the save, and in place, piece after piece. A real writer thread plays the
// game; whatever moment a sync meets, it neither fails nor places a copy that mixes two saves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/error.hpp"
#include "core/whole_file_copy.hpp"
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

// The byte every byte of save `save` holds.
char save_byte(int save) {
    return static_cast<char>(save % 251);
}

// A save of the game: `size` bytes that all say which save they belong to.
std::string save_bytes(int save, std::size_t size) {
    return std::string(size, save_byte(save));
}

// Whether `content` is one whole save as save_bytes makes them: the right size, one save's bytes.
bool is_one_whole_save(const std::string& content, std::size_t size) {
    return content.size() == size &&
           content.find_first_not_of(content.front()) == std::string::npos;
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

    // At least 100 syncs over at least 50 saves, however fast either goes on this machine.
    int syncs = 0;
    int failed = 0;
    int left_out = 0;
    std::string first_failure;
    for (; syncs < 100 || (saves < 50 && syncs < 5000); ++syncs) {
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
            << "sync " << syncs;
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

    // The game also notes, for each save, the longest time between the starts of two of its
    // writes: a game that stops in the middle of a save for longer than the quiet span leaves a
    // half-written file that no copier can tell from a finished one, and a machine under heavy
    // load can stall this one that long.
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::vector<Clock::duration> longest_pause{Clock::duration::zero()};
    std::atomic<bool> stop{false};
    std::thread game([&] {
        for (int next = 1; !stop; ++next) {
            const std::string bytes = save_bytes(next, piece);
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            Clock::duration pause = Clock::duration::zero();
            Clock::time_point last_write;
            for (int i = 0; i < pieces && !stop; ++i) {
                const Clock::time_point now = Clock::now();
                if (i > 0) {
                    pause = std::max(pause, now - last_write);
                }
                last_write = now;
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                out.flush();
                std::this_thread::sleep_for(milliseconds(3));
            }
            out.close();
            {
                const std::lock_guard<std::mutex> guard(lock);
                longest_pause.push_back(pause);
            }
            std::this_thread::sleep_for(milliseconds(60));
        }
    });

    constexpr int syncs = 40;
    int torn = 0;
    int torn_in_a_stall = 0;
    int left_for_later = 0;
    int placed_whole = 0;
    std::string previous = read_text(folder.saves() / "A" / "file9");
    std::vector<std::string> torn_copies;
    for (int sync = 0; sync < syncs; ++sync) {
        ConsoleCapture console;
        sync_live_save(folder.paths());
        for (const std::string& line : console.lines()) {
            left_for_later += line.starts_with("still being written") ? 1 : 0;
        }
        const std::string copy = read_text(folder.saves() / "A" / "file9");
        if (copy != previous && is_one_whole_save(copy, size)) {
            ++placed_whole;
        } else if (copy != previous) {
            torn_copies.push_back(copy);
        }
        previous = copy;
        std::this_thread::sleep_for(milliseconds(25));  // spread the syncs over many saves
    }
    stop = true;
    game.join();

    // A torn copy passes only as the first pieces of a save on the rest of the one before, of a
    // save during which the game stalled for longer than the quiet span.
    for (const std::string& copy : torn_copies) {
        const auto newer_end = copy.empty() ? 0 : copy.find_first_not_of(copy.front());
        if (copy.size() != size || newer_end == std::string::npos) {
            ++torn;
            continue;
        }
        const char older = copy[newer_end];
        bool stalled = false;
        for (std::size_t save = 1; save < longest_pause.size(); ++save) {
            if (save_byte(static_cast<int>(save)) == copy.front() &&
                save_byte(static_cast<int>(save) - 1) == older) {
                stalled = stalled || longest_pause[save] > quiet_span();
            }
        }
        const bool two_saves_in_order =
            newer_end % piece == 0 && copy.find_first_not_of(older, newer_end) == std::string::npos;
        if (two_saves_in_order && stalled) {
            ++torn_in_a_stall;
        } else {
            ++torn;
        }
    }
    std::printf(
        "[          ] %d syncs beside %zu saves in place: %d torn copies placed, %d new whole "
        "copies placed, %d left for the next copy; %d placed copies of a save the game "
        "stalled in for longer than the quiet span\n",
        syncs, longest_pause.size() - 1, torn, placed_whole, left_for_later, torn_in_a_stall);
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace mg::testing
