#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mg {

// The file in the launcher folder whose first line names the remote slots are shared through.
inline constexpr const char* cloud_remote_file_name = "cloud-remote.txt";

// The rclone remote slots are shared through: `setting` (MOSSGROVE_CLOUD_REMOTE) when it is not
// empty, otherwise the first non-blank line of "cloud-remote.txt" in `launcher_folder`, trimmed.
// Nothing when neither names one: sharing is off, and nothing else is read or run. A remote is
// anything rclone takes ("name:folder", a plain local folder, ":local:/folder",
// ":webdav,url=...:"); it is refused (LauncherError, ErrorKind::value) when it holds a control
// character or starts with '-', which rclone would read as an option.
std::optional<std::string> chosen_cloud_remote(const std::string& setting,
                                               const std::filesystem::path& launcher_folder);

// `remote` joined with a '/'-separated path inside it.
std::string remote_path(const std::string& remote, const std::string& inside);

// How far an rclone transfer has come, as its statistics say.
struct RcloneProgress {
    std::uint64_t bytes = 0;        // moved so far
    std::uint64_t total_bytes = 0;  // of all it has found to move so far
    std::uint64_t transfers = 0;    // files moved whole so far
};
using RcloneProgressHandler = std::function<void(const RcloneProgress&)>;

// Runs the player's own rclone, with the player's own configuration: the launcher never reads,
// stores or prints what that configuration holds.
class Rclone {
  public:
    // `program`: MOSSGROVE_RCLONE, "rclone" by default. `remote` is left out of every failure's
    // text (replaced by "<remote>"), since a connection-string remote may carry a password.
    Rclone(std::string program, std::string remote);

    // Runs rclone with `arguments`, as they are and without a shell, after options that make it
    // try once and give up on a connection that does not answer, and returns its standard
    // output. Throws LauncherError when it cannot be started (ErrorKind::file_not_found,
    // "cannot run rclone '<program>': <the system's words>") or ends with a status other than 0
    // (ErrorKind::connection, "rclone <command> failed with status <n>: <its last error line>").
    // With `on_progress`, rclone also reports its statistics twice a second while it transfers,
    // and once at the end; they are handed on, on the calling thread, as they come.
    std::string run(const std::vector<std::string>& arguments,
                    const RcloneProgressHandler& on_progress = {}) const;

    // The same for a listing: nothing, instead of a failure, when rclone says the folder listed
    // is not there (its status 3), as on a remote nothing was pushed to yet.
    std::optional<std::string> run_listing(const std::vector<std::string>& arguments) const;

    const std::string& remote() const { return remote_; }

  private:
    std::optional<std::string> run_checked(const std::vector<std::string>& arguments,
                                           bool missing_folder_is_none,
                                           const RcloneProgressHandler& on_progress) const;

    std::string program_;
    std::string remote_;
};

}  // namespace mg
