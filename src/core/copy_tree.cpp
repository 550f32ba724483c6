#include "core/copy_tree.hpp"

#include <optional>
#include <system_error>

#include "core/file_system.hpp"
#include "core/text_paths.hpp"
#include "platform/file_attributes.hpp"

namespace mg {
namespace {

std::string describe(const std::vector<CopyFailure>& failures) {
    std::string text = std::to_string(failures.size()) + " entr" +
                       (failures.size() == 1 ? "y" : "ies") + " could not be copied";
    for (const CopyFailure& failure : failures) {
        text += "; '" + utf8_from_path(failure.source) + "' -> '" +
                utf8_from_path(failure.destination) + "': " + failure.reason;
    }
    return text;
}

// Content through a temporary sibling, then times and read-only flag, then the rename.
void copy_one_file(const fs::path& source, const fs::path& destination) {
    const FileStamp stamp = read_stamp(source);
    replace_through_temporary(destination, [&](const fs::path& temporary) {
        std::error_code error;
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
        if (error) {
            raise_file_error(error, "cannot copy", source, destination);
        }
        apply_stamp(temporary, stamp);
    });
}

}  // namespace

CopyTreeError::CopyTreeError(std::vector<CopyFailure> failures)
    : LauncherError("CopyError", describe(failures)), failures_(std::move(failures)) {}

void copy_tree(const fs::path& source, const fs::path& destination, bool allow_existing) {
    const std::vector<fs::path> entries = list_entries(source);
    std::optional<FileStamp> folder_stamp;
    try {
        folder_stamp = read_stamp(source);
    } catch (const std::exception&) {
        // A folder's times are a courtesy; the files inside are what matter.
    }
    if (allow_existing) {
        create_folders(destination);
    } else {
        create_new_folder(destination);
    }

    std::vector<CopyFailure> failures;
    for (const fs::path& entry : entries) {
        const fs::path target = destination / entry.filename();
        try {
            if (is_folder(entry)) {
                copy_tree(entry, target, allow_existing);
            } else {
                copy_one_file(entry, target);
            }
        } catch (const CopyTreeError& nested) {
            failures.insert(failures.end(), nested.failures().begin(), nested.failures().end());
        } catch (const std::exception& error) {
            failures.push_back({entry, target, error.what()});
        }
    }

    try {
        if (folder_stamp) {
            apply_stamp(destination, *folder_stamp);
        }
    } catch (const std::exception&) {
        // Ignored like its reading above.
    }
    if (!failures.empty()) {
        throw CopyTreeError(std::move(failures));
    }
}

}  // namespace mg
