#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mg {

// Names of staging folders inside the builds folder start with this; the build list never
// shows them.
inline constexpr std::string_view staging_folder_prefix = ".mossgrove-staging-";

bool is_staging_folder_name(std::string_view name);

// A fresh hidden folder inside the builds folder that an archive is unpacked into, so that a
// build appears under its name whole or not at all, and nothing the archive holds reaches an
// existing build. Installs take turns with it: making one first removes every staging folder
// left by an install that was killed (a removal that fails is left for the next time). The
// staging folder is removed with whatever is still in it when this object ends, on success and
// on failure alike; that removal never throws.
class BuildStaging {
  public:
    // Throws LauncherError when the folder cannot be made.
    explicit BuildStaging(const std::filesystem::path& versions);
    ~BuildStaging();
    BuildStaging(const BuildStaging&) = delete;
    BuildStaging& operator=(const BuildStaging&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Renames the staged folder `tag` to `versions`/`name`, in one step. Refuses, leaving every
    // build as it was, when the staging folder holds no folder `tag` or a build `name` exists.
    void move_out(const std::string& tag, const std::string& name) const;

  private:
    std::filesystem::path versions_;
    std::filesystem::path folder_;
};

}  // namespace mg
