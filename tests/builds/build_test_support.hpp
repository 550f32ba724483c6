#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builds/installer.hpp"

namespace mg::testing {

// One member of a ZIP archive made for a test.
struct ZipEntry {
    std::string name;
    std::string content{};
    std::optional<unsigned> unix_mode{};  // whole st_mode, e.g. 0100755 or 0120777 for a link
    bool folder = false;
    bool encrypted = false;
    long long stored_time = 0;  // seconds since 1970; 0 for the time of making
};

// The bytes of a ZIP archive holding `entries`, padded with an archive comment to exactly
// `exact_size` bytes when given.
std::string make_zip(const std::vector<ZipEntry>& entries,
                     std::optional<std::size_t> exact_size = std::nullopt);

// A file listed in a release's JSON, with its digest ("sha256:<hex>") when given.
struct ReleaseAsset {
    std::string name;
    std::optional<std::string> digest{};
};

// The JSON the release API answers for a release holding `assets`.
std::string release_json(const std::vector<ReleaseAsset>& assets);

// Rewrites the uncompressed size that the local header and the central directory both give for
// member `name` of an archive made by make_zip (no ZIP64), so that the archive lies about it.
void declare_member_size(std::string& zip, const std::string& name, std::uint32_t size);

// Every entry below `root`, as paths relative to it ("versions/b/MOSSGROVE.exe").
std::set<std::string> tree_listing(const std::filesystem::path& root);

// The download window as the installer sees it, recording each call; safe from any thread.
class RecordingView : public DownloadView {
  public:
    void open() override { record("open"); }
    void show_progress(int bar, const std::string& title) override {
        record("progress " + std::to_string(bar) + " " + title);
    }
    void show_unchecked(const std::string& because) override { record("unchecked " + because); }
    void close() override { record("close"); }

    std::vector<std::string> calls() const;
    // Waits (at most 30 s) until `count` calls were made; false on time-out.
    bool wait_for_calls(std::size_t count) const;

  private:
    void record(std::string call);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
};

}  // namespace mg::testing
