/*
 * Makes one launcher the holder of a live save folder by locking a file beside it. Success hands
 * the lock to the caller, who must keep it for as long as the claim is to last.
 */
#include "slots/live_save_lock.hpp"

#include "core/console.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"

namespace mg {

std::filesystem::path live_save_lock_file(const std::filesystem::path& live_save_folder) {
    // Expects a path without a trailing separator: with one, filename() is empty and the lock file
    // would land inside the folder.
    std::filesystem::path name = live_save_folder.filename();
    name += ".launcher-lock";
    return live_save_folder.parent_path() / name;
}

std::optional<FileLock> claim_live_save_folder(const std::filesystem::path& live_save_folder) {
    const std::filesystem::path file = live_save_lock_file(live_save_folder);
    // A second launcher finds the folder its first made, so only a first start creates it.
    if (!is_folder(file.parent_path())) {
        create_folders(file.parent_path());
    }
    std::error_code error;
    FileLock lock = try_lock_file(file, error);
    // A real failure arrives in `error`; a lock held elsewhere arrives without one, so the error
    // is tested first.
    if (error) {
        raise_file_error(error, "cannot lock", file);
    }
    if (!lock.held()) {
        console_line("another launcher already runs on LOCAL MOSSGROVE: " +
                     utf8_from_path(live_save_folder));
        return std::nullopt;
    }
    return lock;
}

}  // namespace mg
