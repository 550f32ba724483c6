#include "app/cloud_game_settings.hpp"

#include <cstdint>
#include <optional>
#include <set>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/sha256.hpp"
#include "core/text_paths.hpp"

namespace mg {
namespace {

// More than any game settings file holds; a bigger object gives no summary.
constexpr std::uint64_t game_settings_max_bytes = std::uint64_t{64} * 1024;

fs::path cache_folder(const LauncherPaths& paths) {
    return paths.launcher_folder / "cloud-game-settings";
}

// The text of `file` when it is the content named `digest`.
std::optional<std::string> checked_text(const fs::path& file, const std::string& digest) {
    if (!is_file(file)) {
        return std::nullopt;
    }
    auto text = read_file_at_most(file, game_settings_max_bytes);
    if (!text || sha256_hex(*text) != digest) {
        return std::nullopt;
    }
    return text;
}

// Fetches the contents `digests` into the cache with one rclone copy: into a folder of its own
// first, each then checked and written into the cache whole. Returns those that came whole.
std::map<std::string, std::string> fetch_into_cache(const LauncherPaths& paths,
                                                    const Rclone& rclone,
                                                    const std::set<std::string>& digests) {
    const auto cache = cache_folder(paths);
    const auto incoming = cache / "incoming";
    remove_tree(incoming);  // what a fetch cut off left
    create_folders(incoming);
    struct Cleanup {
        const fs::path& folder;
        ~Cleanup() { remove_tree_quietly(folder); }
    } cleanup{incoming};
    std::string wanted;
    for (const auto& digest : digests) {
        wanted += cloud_object_path(digest).substr(8) + "\n";  // past "objects/"
    }
    const auto list = incoming / "wanted.txt";
    write_file_atomically(list, wanted);
    // No content fetched is longer than a game settings file: a remote's object that is (its
    // manifest lying about its size) stops the copy instead of filling the disk.
    const auto most = std::to_string(digests.size() * game_settings_max_bytes);
    rclone.run({"copy", "--files-from", utf8_from_path(list), "--max-transfer", most + "B",
                "--cutoff-mode", "hard", "--", remote_path(rclone.remote(), "objects"),
                utf8_from_path(incoming)});
    std::map<std::string, std::string> fetched;
    for (const auto& digest : digests) {
        auto text =
            checked_text(incoming / path_from_utf8(cloud_object_path(digest).substr(8)), digest);
        if (text) {
            write_file_atomically(cache / digest, *text);
            fetched.emplace(digest, std::move(*text));
        }
    }
    return fetched;
}

}  // namespace

std::map<std::string, std::string> cloud_game_settings(const LauncherPaths& paths,
                                                       const Rclone& rclone,
                                                       const std::vector<CloudManifest>& versions) {
    std::set<std::string> wanted;
    for (const auto& version : versions) {
        for (const auto& file : version.files) {
            if (file.path == cloud_game_settings_file && file.size <= game_settings_max_bytes) {
                wanted.insert(file.digest);
            }
        }
    }
    std::map<std::string, std::string> texts;
    std::set<std::string> missing;
    for (const auto& digest : wanted) {
        if (auto text = checked_text(cache_folder(paths) / digest, digest)) {
            texts.emplace(digest, std::move(*text));
        } else {
            missing.insert(digest);
        }
    }
    if (missing.empty()) {
        return texts;
    }
    std::map<std::string, std::string> fetched;
    try {
        fetched = fetch_into_cache(paths, rclone, missing);
    } catch (const LauncherError& error) {
        console_line(std::string("cloud: no summaries of the versions fetched: ") + error.what());
        return texts;
    }
    for (const auto& digest : missing) {
        if (auto text = fetched.find(digest); text != fetched.end()) {
            texts.emplace(digest, std::move(text->second));
        } else {
            console_line("cloud: the game settings " + digest +
                         " did not come whole: no summary from them");
        }
    }
    return texts;
}

}  // namespace mg
