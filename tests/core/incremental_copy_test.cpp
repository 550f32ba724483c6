// A sync copies only what changed by the quick check (size, modification time, read-only flag),
// and still leaves the slot exactly as a full copy of the live tree would: same files and
// folders, bytes, modification times and read-only flags, even where a file became a folder or
// a folder a file. A file the game rewrites while it is
// copied never lands torn with a stamp that passes for current.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/copy_tree.hpp"
#include "file_times.hpp"
#include "folder_trees.hpp"
#include "temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::file_times;
using testing::FileTime;
using testing::read_text;
using testing::TempFolder;
using testing::tree_in_detail;
using testing::TreeEntry;
using testing::write_text;

const fs::file_time_type earlier =
    testing::whole_microseconds(fs::file_time_type::clock::now() - std::chrono::hours(5));

// A live save folder as the game leaves it, every file and folder last written at `earlier`.
void make_live_tree(const fs::path& live) {
    write_text(live / "Mossgrove_Launcher.ini", "[Info]\nname = A\n");
    write_text(live / "file0", "first save");
    write_text(live / "file9", "ninth save");
    write_text(live / "mossgrove.ini", "[General]\nRoom=\"12.000000\"\n");
    write_text(live / "sub" / "notes", "notes");
    for (const auto& entry : fs::recursive_directory_iterator(live)) {
        testing::set_modification_time(entry.path(), earlier);
    }
    testing::set_modification_time(live, earlier);
}

struct Change {
    const char* what;
    std::function<void(const fs::path& live)> apply;
    std::size_t files_written;
    std::vector<std::string> kept_only_in_slot;  // files the game deleted
};

TEST(IncrementalSync, CopiesOnlyWhatChangedAndEndsLikeAFullCopy) {
    const auto later = earlier + std::chrono::minutes(3);
    const std::vector<Change> changes = {
        {"nothing changed", [](const fs::path&) {}, 0, {}},
        {"one file changed",
         [](const fs::path& live) { write_text(live / "file0", "second save, longer"); },
         1,
         {}},
        {"one file added", [](const fs::path& live) { write_text(live / "file5", "five"); }, 1, {}},
        {"a folder added",
         [](const fs::path& live) {
             write_text(live / "extra" / "file1", "one");
             write_text(live / "extra" / "deeper" / "file2", "two");
             fs::create_directories(live / "extra" / "empty");
         },
         2,
         {}},
        {"a file made read-only",
         [](const fs::path& live) {
             fs::permissions(
                 live / "file9",
                 fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         1,
         {}},
        {"same size, new modification time",
         [&](const fs::path& live) {
             write_text(live / "sub" / "notes", "NOTES");
             testing::set_modification_time(live / "sub" / "notes", later);
         },
         1,
         {}},
        {"same content, new modification time",
         [&](const fs::path& live) { testing::set_modification_time(live / "file9", later); },
         1,
         {}},
        {"a file deleted by the game",
         [](const fs::path& live) { fs::remove(live / "file9"); },
         0,
         {"file9"}},
        {"a folder replaced by a file of its name",
         [](const fs::path& live) {
             fs::remove_all(live / "sub");
             write_text(live / "sub", "now a file");
         },
         1,
         {}},
        {"a file replaced by a folder of its name",
         [](const fs::path& live) {
             fs::remove(live / "file9");
             write_text(live / "file9" / "inside", "in");
             write_text(live / "file9" / "deeper" / "more", "more");
         },
         2,
         {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TempFolder temp;
        const fs::path live = temp / "live";
        const fs::path slot = temp / "slot";
        make_live_tree(live);
        copy_tree(live, slot, false);  // the slot as the last sync left it

        change.apply(live);
        const TreeCopyOutcome outcome = copy_tree_changes(live, slot, true);
        const fs::path full = temp / "full";
        copy_tree(live, full, false);

        EXPECT_EQ(outcome.files_written, change.files_written);
        EXPECT_TRUE(outcome.still_changing.empty());
        std::vector<TreeEntry> synced = tree_in_detail(slot);
        for (const std::string& deleted : change.kept_only_in_slot) {
            const auto kept = std::find_if(synced.begin(), synced.end(),
                                           [&](const TreeEntry& e) { return e.path == deleted; });
            ASSERT_NE(kept, synced.end()) << deleted << " left the slot";
            synced.erase(kept);
        }
        EXPECT_EQ(synced, tree_in_detail(full));
    }
}

// The byte every chunk of version `version` of the rewritten file holds.
char version_byte(int version) {
    return static_cast<char>('A' + version % 50);
}

// What a copy of the rewritten file holds: the first `chunks_done` chunks of `version`, the rest
// of the version before (all chunks of `version` once it is whole); "" for anything else.
std::string describe_rewritten(const std::string& content, std::size_t chunk, int chunks) {
    if (content.size() != chunk * chunks) {
        return "";
    }
    const char newer = content.front();
    const auto end_of_newer =
        std::find_if(content.begin(), content.end(), [&](char c) { return c != newer; });
    const auto done = static_cast<std::size_t>(end_of_newer - content.begin());
    const int version = (newer - 'A') % 50;
    const bool rest_is_older = std::all_of(end_of_newer, content.end(), [&](char c) {
        return version > 0 && c == version_byte(version - 1);
    });
    if (done % chunk != 0 || !rest_is_older) {
        return "";
    }
    return "version " + std::to_string(version) + ", " + std::to_string(done / chunk) + " of " +
           std::to_string(chunks) + " chunks";
}

TEST(IncrementalSync, AFileRewrittenDuringItsCopyNeverLandsTornAsIfCurrent) {
    TempFolder temp;
    const fs::path live = temp / "live";
    const fs::path slot = temp / "slot";
    const fs::path file = live / "file0";
    constexpr std::size_t chunk = 256 * 1024;
    constexpr int chunks = 24;  // 6 MB: a copy takes a few milliseconds
    write_text(file, std::string(chunk * chunks, version_byte(0)));
    copy_tree(live, slot, false);

    // The game: rewrites the file in place, chunk after chunk, one version after another, and
    // notes what the file holds at each modification time it gets (looking at the time also
    // makes the system give the next write a time of its own).
    struct State {
        FileTime modification;
        std::string content;
    };
    std::mutex lock;
    std::vector<State> states{
        {file_times(file).modification, describe_rewritten(read_text(file), chunk, chunks)}};
    std::atomic<bool> stop{false};
    std::thread game([&] {
        for (int version = 1; !stop && version < 50; ++version) {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            const std::string bytes(chunk, version_byte(version));
            for (int i = 1; i <= chunks; ++i) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                out.flush();
                const State now{file_times(file).modification,
                                "version " + std::to_string(version) + ", " + std::to_string(i) +
                                    " of " + std::to_string(chunks) + " chunks"};
                {
                    std::lock_guard<std::mutex> guard(lock);
                    states.push_back(now);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            out.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    std::vector<State> copies;
    std::size_t left_for_later = 0;
    for (int sync = 0; sync < 40; ++sync) {
        left_for_later += copy_tree_changes(live, slot, true).still_changing.size();
        copies.push_back({file_times(slot / "file0").modification,
                          describe_rewritten(read_text(slot / "file0"), chunk, chunks)});
    }
    stop = true;
    game.join();

    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE("sync " + std::to_string(i));
        // The copy holds what the live file held at the time the copy carries: never a mix of
        // moments under a stamp that could pass for the live file's.
        const auto same_time = std::find_if(states.begin(), states.end(), [&](const State& s) {
            return s.modification == copies[i].modification;
        });
        ASSERT_NE(same_time, states.end()) << "the copy carries a time the file never had";
        EXPECT_NE(copies[i].content, "");
        EXPECT_EQ(copies[i].content, same_time->content);
    }
    // Whatever was left for later is copied once the game stops writing.
    EXPECT_TRUE(copy_tree_changes(live, slot, true).still_changing.empty());
    EXPECT_EQ(read_text(slot / "file0"), read_text(file));
    EXPECT_EQ(file_times(slot / "file0").modification, file_times(file).modification);
    std::printf("[          ] %zu of 40 syncs left the file for later\n", left_for_later);
}

}  // namespace
}  // namespace mg
