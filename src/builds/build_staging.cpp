/*
 * Gives an install a private folder inside the builds folder, then promotes one folder out of it
 * by rename. The constructor picks a fresh name, clears old staging folders and creates its own;
 * the caller fills folder() and calls move_out, and the destructor deletes what remains. The
 * common name prefix ties creation and cleanup together.
 */
#include "builds/build_staging.hpp"

#include <atomic>
#include <chrono>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"

namespace mg {
namespace {

void remove_leftovers(const fs::path& versions) {
    std::vector<fs::path> entries;
    try {
        entries = list_entries(versions);
    } catch (const LauncherError&) {
        return;  // nothing to clear, or the new staging folder fails to be made and says why
    }
    for (const fs::path& entry : entries) {
        // The prefix is the whole test, so a staging folder still in use would go too: two
        // BuildStaging objects must not overlap on one builds folder.
        if (is_staging_folder_name(utf8_from_path(entry.filename()))) {
            remove_tree_quietly(entry);
        }
    }
}

// Unique within this process by its counter, and across runs by the clock.
std::string fresh_staging_name() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::string(staging_folder_prefix) +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
           std::to_string(counter++);
}

}  // namespace

bool is_staging_folder_name(std::string_view name) {
    return name.substr(0, staging_folder_prefix.size()) == staging_folder_prefix;
}

BuildStaging::BuildStaging(const fs::path& versions)
    : versions_(versions), folder_(versions / fresh_staging_name()) {
    // Cleanup comes before creation, because the new folder's name carries the same prefix and
    // would be swept away with the leftovers.
    remove_leftovers(versions_);
    create_new_folder(folder_);
}

BuildStaging::~BuildStaging() {
    remove_tree_quietly(folder_);
}

void BuildStaging::move_out(const std::string& tag, const std::string& name) const {
    const fs::path staged = join_name(folder_, tag);
    if (!is_folder(staged)) {
        throw LauncherError(ErrorKind::file_not_found,
                            "the archive holds no folder named '" + tag + "'; nothing installed");
    }
    const fs::path build = join_name(versions_, name);
    // Checked before the rename because a POSIX rename can silently replace an empty folder.
    if (entry_exists(build)) {
        throw LauncherError(ErrorKind::file_exists,
                            "a build named '" + name +
                                "' is already installed; nothing installed: '" +
                                utf8_from_path(build) + "'");
    }
    rename_path(staged, build);
}

}  // namespace mg
