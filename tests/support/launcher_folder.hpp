#pragma once

#include <filesystem>

#include "core/launcher_paths.hpp"
#include "temp_folder.hpp"

namespace mg::testing {

// A launcher folder and a live save folder in a temporary folder, laid out like the real ones
// ("saves", "versions" and the live folder exist unless asked otherwise).
class LauncherFolder {
  public:
    explicit LauncherFolder(bool create_folders = true);

    const LauncherPaths& paths() const { return paths_; }
    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path live() const { return paths_.live_save_folder; }
    std::filesystem::path saves() const { return paths_.slots_folder; }
    std::filesystem::path versions() const { return paths_.builds_folder; }

    // Copies the shipped pictures, sounds and room table into the launcher folder.
    void add_shipped_files() const;

  private:
    TempFolder temp_;
    LauncherPaths paths_;
};

}  // namespace mg::testing
