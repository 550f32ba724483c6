#include "core/copy_tree.hpp"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/copy_journal.hpp"
#include "core/durable_files.hpp"
#include "core/file_attributes.hpp"
#include "core/file_system.hpp"
#include "core/quick_check.hpp"
#include "core/text_paths.hpp"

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

fs::path identity_of(const fs::path& folder) {
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    return error ? folder : canonical;
}

void remove_quietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

struct FolderStamp {
    fs::path folder;
    FileStamp stamp;
};

// One copy: every new file is first written under a temporary name (write_folder), then all
// are renamed into place together (commit).
class TreeCopy {
  public:
    TreeCopy(fs::path destination, bool created_destination)
        : destination_(std::move(destination)), created_destination_(created_destination) {}

    // Copies the files of `source` (listed as `entries`) into temporary files in `destination`,
    // and its sub-folders likewise. `path` holds the source folders being copied, outermost
    // first, so that a link back to one of them is refused instead of entered again.
    void write_folder(const fs::path& source, const std::vector<fs::path>& entries,
                      const fs::path& destination, std::vector<fs::path>& path) {
        std::optional<FileStamp> folder_stamp;
        try {
            folder_stamp = read_stamp(source);
        } catch (const std::exception&) {
            // A folder's times are a courtesy; the files inside are what matter.
        }
        create_folders(destination);
        remove_leftover_temporaries(destination);

        for (const fs::path& entry : entries) {
            const fs::path target = destination / entry.filename();
            if (is_copy_bookkeeping(utf8_from_path(entry.filename()))) {
                continue;
            }
            try {
                if (is_folder(entry)) {
                    write_sub_folder(entry, target, path);
                } else {
                    write_file(entry, target);
                }
            } catch (const std::exception& error) {
                failures.push_back({entry, target, error.what()});
            }
        }
        if (folder_stamp) {
            // Sub-folders come first: a folder's times are set only once all inside it is done.
            folder_stamps.push_back({destination, *folder_stamp});
        }
    }

    // Flushes every temporary file, records the renames in the journal, renames, flushes the
    // folders and closes the journal. Returns how many files were put in place.
    std::size_t commit() {
        if (!journal_) {
            return 0;  // every file was already there
        }
        std::vector<PendingRename> ready;
        for (const PendingRename& rename : pending) {
            try {
                flush_file(rename.temporary);
                ready.push_back(rename);
            } catch (const std::exception& error) {
                remove_quietly(rename.temporary);
                failures.push_back({rename.temporary, rename.target, error.what()});
            }
        }
        try {
            journal_->commit(ready);
        } catch (...) {
            for (const PendingRename& rename : ready) {
                remove_quietly(rename.temporary);
            }
            throw;
        }
        std::size_t placed = 0;
        std::vector<fs::path> touched;
        for (const PendingRename& rename : ready) {
            try {
                rename_over(rename.temporary, rename.target);
                ++placed;
                const fs::path folder = rename.target.parent_path();
                if (std::find(touched.begin(), touched.end(), folder) == touched.end()) {
                    touched.push_back(folder);
                }
            } catch (const std::exception& error) {
                remove_quietly(rename.temporary);
                failures.push_back({rename.temporary, rename.target, error.what()});
            }
        }
        for (const fs::path& folder : touched) {
            try {
                flush_folder(folder);
            } catch (const std::exception& error) {
                failures.push_back({folder, folder, error.what()});
            }
        }
        journal_->close();
        journal_.reset();
        return placed;
    }

    void apply_folder_stamps() const {
        for (const FolderStamp& folder : folder_stamps) {
            try {
                // A folder that already has them (nothing changed inside) is not written to.
                const FileStamp there = read_stamp(folder.folder);
                if (there.access_time == folder.stamp.access_time &&
                    there.access_fraction == folder.stamp.access_fraction &&
                    there.modification_time == folder.stamp.modification_time &&
                    there.modification_fraction == folder.stamp.modification_fraction &&
                    there.attributes == folder.stamp.attributes) {
                    continue;
                }
                apply_stamp(folder.folder, folder.stamp);
            } catch (const std::exception&) {
                // Ignored like their reading.
            }
        }
    }

    // After a failure that stops the whole copy: no temporary file and no journal stays.
    void discard() {
        for (const PendingRename& rename : pending) {
            remove_quietly(rename.temporary);
        }
        if (journal_) {
            remove_quietly(destination_ / copy_journal_name);
        }
    }

    std::vector<CopyFailure> failures;
    // Files that changed during every try of their copy; each with the words copy_tree reports.
    std::vector<CopyFailure> still_changing;

  private:
    void write_sub_folder(const fs::path& source, const fs::path& target,
                          std::vector<fs::path>& path) {
        const fs::path identity = identity_of(source);
        if (std::find(path.begin(), path.end(), identity) != path.end()) {
            throw LauncherError(ErrorKind::copy,
                                "link loop: '" + utf8_from_path(source) + "' leads back into '" +
                                    utf8_from_path(identity) + "', which is being copied already");
        }
        const std::vector<fs::path> entries = list_entries(source);
        path.push_back(identity);
        write_folder(source, entries, target, path);
        path.pop_back();
    }

    void write_file(const fs::path& source, const fs::path& target) {
        // Read before the content: reading a file may move its access time.
        QuickLook before = quick_look(source);
        if (passes_quick_check(before, target)) {
            return;
        }
        if (!journal_) {
            // Written before the first temporary file, so a kill from here on is put right.
            journal_.emplace(destination_, created_destination_);
        }
        for (int tries = 1;; ++tries) {
            const fs::path temporary = temporary_sibling(target);
            try {
                std::error_code error;
                fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
                if (error) {
                    raise_file_error(error, "cannot copy", source, target);
                }
                const QuickLook after = quick_look(source);
                if (unchanged_between(before, after)) {
                    begin_flush(temporary);
                    apply_stamp(temporary, before.stamp);
                    pending.push_back({temporary, target});
                    return;
                }
                // Rewritten during the copy: the temporary file may hold part of each version.
                remove_quietly(temporary);
                if (tries == copy_tries) {
                    still_changing.push_back({source, target,
                                              "it changed while it was copied, " +
                                                  std::to_string(copy_tries) + " times in a row"});
                    return;
                }
                before = after;
            } catch (...) {
                remove_quietly(temporary);
                throw;
            }
        }
    }

    // Left by an earlier copy that was killed; never a part of the save.
    static void remove_leftover_temporaries(const fs::path& folder) {
        for (const fs::path& entry : list_entries(folder)) {
            if (is_temporary_name(utf8_from_path(entry.filename()))) {
                remove_quietly(entry);
            }
        }
    }

    fs::path destination_;
    bool created_destination_;
    std::optional<CopyJournal> journal_;
    std::vector<PendingRename> pending;
    std::vector<FolderStamp> folder_stamps;
};

}  // namespace

CopyTreeError::CopyTreeError(std::vector<CopyFailure> failures)
    : LauncherError(ErrorKind::copy, describe(failures)), failures_(std::move(failures)) {}

namespace {

struct CopyResult {
    TreeCopyOutcome outcome;
    std::vector<CopyFailure> failures;
    std::vector<CopyFailure> still_changing;
};

CopyResult copy_tree_gathering(const fs::path& source, const fs::path& destination,
                               bool allow_existing) {
    // A copy into or out of a folder that was cut short is put right first.
    finish_interrupted_copy(source);
    const std::vector<fs::path> entries = list_entries(source);
    finish_interrupted_copy(destination);
    const bool existed = is_folder(destination);
    if (allow_existing) {
        create_folders(destination);
    } else {
        create_new_folder(destination);
    }

    TreeCopy copy(destination, !existed);
    CopyResult result;
    try {
        std::vector<fs::path> path{identity_of(source)};
        copy.write_folder(source, entries, destination, path);
        result.outcome.files_written = copy.commit();
    } catch (...) {
        copy.discard();
        throw;
    }
    copy.apply_folder_stamps();
    for (const CopyFailure& file : copy.still_changing) {
        result.outcome.still_changing.push_back(file.source);
    }
    result.failures = std::move(copy.failures);
    result.still_changing = std::move(copy.still_changing);
    return result;
}

}  // namespace

std::size_t copy_tree(const fs::path& source, const fs::path& destination, bool allow_existing) {
    CopyResult result = copy_tree_gathering(source, destination, allow_existing);
    result.failures.insert(result.failures.end(), result.still_changing.begin(),
                           result.still_changing.end());
    if (!result.failures.empty()) {
        throw CopyTreeError(std::move(result.failures));
    }
    return result.outcome.files_written;
}

TreeCopyOutcome copy_tree_changes(const fs::path& source, const fs::path& destination,
                                  bool allow_existing) {
    CopyResult result = copy_tree_gathering(source, destination, allow_existing);
    if (!result.failures.empty()) {
        throw CopyTreeError(std::move(result.failures));
    }
    return std::move(result.outcome);
}

}  // namespace mg
