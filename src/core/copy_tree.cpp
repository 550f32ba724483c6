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
#include "core/whole_file_copy.hpp"

namespace mg {
namespace {

// From this many files on, the copy first has the file system write everything at once: flushing
// each file by itself then costs almost nothing, where it would otherwise commit the file
// system's journal once per file. Fewer files are cheaper flushed one by one, and leave the rest
// of the disk's pending writes alone.
constexpr std::size_t files_worth_one_settle = 16;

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

// Whether an entry stands at `path` that is not a folder (nor a link to one): a file, or a link
// to a file or to nothing.
bool holds_other_than_folder(const fs::path& path) {
    return entry_exists(path) && !is_folder(path);
}

// The journal could not be written: nothing can be copied safely, so the copy stops at once
// instead of failing every entry alike.
class JournalFailure : public LauncherError {
  public:
    using LauncherError::LauncherError;
};

struct FolderStamp {
    fs::path folder;
    FileStamp stamp;
};

// One copy: every new file is first written under a temporary name (write_folder), then all
// are renamed into place together (commit), or none when anything failed (discard).
class TreeCopy {
  public:
    TreeCopy(fs::path destination, bool created_destination)
        : destination_(std::move(destination)), created_destination_(created_destination) {}

    // Copies the files of `source` (listed as `entries`) into temporary files in `destination`,
    // and its sub-folders likewise. `placed` is where `destination` will be once the copy is in
    // place: itself, or inside a staged folder's target (`staged`: a folder that is written
    // whole under a temporary name and renamed into place, its files under their own names).
    // `path` holds the source folders being copied, outermost first, so that a link back to one
    // of them is refused instead of entered again.
    void write_folder(const fs::path& source, const std::vector<fs::path>& entries,
                      const fs::path& destination, const fs::path& placed, bool staged,
                      std::vector<fs::path>& path) {
        std::optional<FileStamp> folder_stamp;
        try {
            folder_stamp = read_stamp(source);
        } catch (const std::exception&) {
            // A folder's times are a courtesy; the files inside are what matter.
        }
        if (!staged && !is_folder(destination)) {
            created_folders_.push_back(destination);
        }
        create_folders(destination);
        if (staged) {
            staged_folders_.push_back(destination);
        } else {
            remove_leftover_temporaries(destination);
        }

        for (const fs::path& entry : entries) {
            const fs::path name = entry.filename();
            if (is_copy_bookkeeping(utf8_from_path(name))) {
                continue;
            }
            try {
                if (is_folder(entry)) {
                    write_sub_folder(entry, destination / name, placed / name, staged, path);
                } else {
                    write_file(entry, destination / name, placed / name, staged);
                }
            } catch (const JournalFailure&) {
                throw;
            } catch (const std::exception& error) {
                failures.push_back({entry, placed / name, error.what()});
            }
        }
        if (folder_stamp) {
            // Sub-folders come first: a folder's times are set only once all inside it is done.
            folder_stamps_.push_back({placed, *folder_stamp});
        }
    }

    // Flushes every file written, records the renames in the journal, renames, flushes the
    // folders and closes the journal; returns how many files were put in place.
    // `all_or_nothing`: when any entry failed, nothing is placed: the copy is discarded and 0
    // returned. Otherwise the failed entries are left out and the rest is placed.
    std::size_t commit(bool all_or_nothing) {
        if (all_or_nothing && !failures.empty()) {
            discard();
            return 0;
        }
        if (!journal_) {
            return 0;  // every file was already there
        }
        std::vector<PendingRename> ready;
        std::size_t files = staged_files_.size();
        if (pending_.size() + staged_files_.size() >= files_worth_one_settle) {
            settle_file_system(destination_);
        }
        try {
            for (const PendingRename& rename : pending_) {
                const bool folder = is_folder(rename.temporary);
                try {
                    if (!folder) {
                        flush_file(rename.temporary);
                    }
                    ready.push_back(rename);
                    files += folder ? 0 : 1;
                } catch (const std::exception& error) {
                    if (all_or_nothing) {
                        throw;
                    }
                    remove_tree_quietly(rename.temporary);
                    failures.push_back({rename.temporary, rename.target, error.what()});
                }
            }
            for (const fs::path& file : staged_files_) {
                flush_file(file);
            }
            for (const fs::path& folder : staged_folders_) {
                flush_folder(folder);
            }
            journal_->commit(ready);
        } catch (const std::exception& error) {
            failures.push_back({destination_, destination_, error.what()});
            discard();
            return 0;
        }
        pending_ = std::move(ready);
        // From here the journal finishes the copy after a kill: a rename that fails now stays
        // recorded, and the next copy into the folder (or the next start) retries it.
        std::vector<fs::path> touched;
        bool all_renamed = true;
        for (const PendingRename& rename : pending_) {
            try {
                replace_entry(rename.temporary, rename.target);
                const fs::path folder = rename.target.parent_path();
                if (std::find(touched.begin(), touched.end(), folder) == touched.end()) {
                    touched.push_back(folder);
                }
            } catch (const std::exception& error) {
                all_renamed = false;
                files -= is_folder(rename.temporary) ? 0 : 1;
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
        if (all_renamed) {
            journal_->close();
        }
        journal_.reset();
        pending_.clear();
        return files;
    }

    void apply_folder_stamps() const {
        for (const FolderStamp& folder : folder_stamps_) {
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

    // Leaves the destination as it was before the copy: no temporary file or folder, no
    // journal, no folder the copy created.
    void discard() {
        for (const PendingRename& rename : pending_) {
            remove_tree_quietly(rename.temporary);
        }
        pending_.clear();
        if (journal_) {
            std::error_code ignored;
            fs::remove(destination_ / copy_journal_name, ignored);
            journal_.reset();
        }
        // Innermost first; each is empty once the temporary files are gone.
        for (auto folder = created_folders_.rbegin(); folder != created_folders_.rend(); ++folder) {
            std::error_code ignored;
            fs::remove(*folder, ignored);
        }
        created_folders_.clear();
    }

    std::vector<CopyFailure> failures;
    // Files that changed during every try of their copy; each with the words copy_tree reports.
    std::vector<CopyFailure> still_changing;
    // Source files that were deleted or renamed away before they could be copied.
    std::vector<fs::path> vanished;

  private:
    void write_sub_folder(const fs::path& source, const fs::path& destination,
                          const fs::path& placed, bool staged, std::vector<fs::path>& path) {
        const fs::path identity = identity_of(source);
        if (std::find(path.begin(), path.end(), identity) != path.end()) {
            throw LauncherError(ErrorKind::copy,
                                "link loop: '" + utf8_from_path(source) + "' leads back into '" +
                                    utf8_from_path(identity) + "', which is being copied already");
        }
        std::vector<fs::path> entries;
        try {
            entries = list_entries(source);
        } catch (const LauncherError& failure) {
            if (failure.kind() == ErrorKind::file_not_found && is_vanished_entry(source)) {
                vanished.push_back(source);
                return;
            }
            throw;
        }
        path.push_back(identity);
        if (!staged && holds_other_than_folder(destination)) {
            // A file where the folder goes: the whole folder is written aside and takes the
            // file's place at the commit, as one rename.
            ensure_journal();
            const fs::path staging = temporary_sibling(destination);
            pending_.push_back({staging, destination});
            write_folder(source, entries, staging, placed, true, path);
        } else {
            write_folder(source, entries, destination, placed, staged, path);
        }
        path.pop_back();
    }

    void write_file(const fs::path& source, const fs::path& destination, const fs::path& placed,
                    bool staged) {
        // Read before the content: reading a file may move its access time.
        std::optional<QuickLook> look;
        try {
            look = quick_look(source);
        } catch (const LauncherError& failure) {
            if (failure.kind() == ErrorKind::file_not_found && is_vanished_entry(source)) {
                vanished.push_back(source);
                return;
            }
            throw;
        }
        if (!staged && passes_quick_check(*look, destination)) {
            return;
        }
        ensure_journal();
        const fs::path temporary = staged ? destination : temporary_sibling(destination);
        try {
            const WholeCopyResult copy = copy_whole_file(source, temporary, placed, *look);
            switch (copy.outcome) {
                case WholeCopy::copied:
                    // Its data is already on the way to the disk (copy_and_compare_file).
                    apply_stamp(temporary, copy.look.stamp);
                    if (staged) {
                        staged_files_.push_back(temporary);
                    } else {
                        pending_.push_back({temporary, destination});
                    }
                    return;
                case WholeCopy::still_changing:
                    still_changing.push_back({source, placed,
                                              "it changed while it was copied, " +
                                                  std::to_string(copy_tries) + " times in a row"});
                    return;
                case WholeCopy::vanished:
                    vanished.push_back(source);
                    return;
            }
        } catch (...) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw;
        }
    }

    void ensure_journal() {
        if (!journal_) {
            // Written before the first temporary file, so a kill from here on is put right.
            try {
                journal_.emplace(destination_, created_destination_);
            } catch (const LauncherError& failure) {
                throw JournalFailure(failure.kind(), failure.what());
            }
        }
    }

    // Left by an earlier copy that was killed; never a part of the save.
    static void remove_leftover_temporaries(const fs::path& folder) {
        for (const fs::path& entry : list_entries(folder)) {
            if (is_temporary_name(utf8_from_path(entry.filename()))) {
                remove_tree_quietly(entry);
            }
        }
    }

    fs::path destination_;
    bool created_destination_;
    std::optional<CopyJournal> journal_;
    std::vector<PendingRename> pending_;
    std::vector<fs::path> staged_files_;
    std::vector<fs::path> staged_folders_;
    std::vector<fs::path> created_folders_;
    std::vector<FolderStamp> folder_stamps_;
};

}  // namespace

CopyTreeError::CopyTreeError(std::vector<CopyFailure> failures)
    : LauncherError(ErrorKind::copy, describe(failures)), failures_(std::move(failures)) {}

namespace {

struct CopyResult {
    TreeCopyOutcome outcome;
    std::vector<CopyFailure> failures;
};

// `for_sync`: the copy of copy_tree_changes, all or nothing, where a file that kept changing is
// left for later; otherwise that of copy_tree, where it is a failure and every failed entry is
// left out of a copy that places the rest.
CopyResult copy_tree_gathering(const fs::path& source, const fs::path& destination,
                               bool allow_existing, bool for_sync) {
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
        copy.write_folder(source, entries, destination, destination, false, path);
        if (!for_sync) {
            copy.failures.insert(copy.failures.end(), copy.still_changing.begin(),
                                 copy.still_changing.end());
            copy.still_changing.clear();
        }
        result.outcome.files_written = copy.commit(for_sync);
    } catch (...) {
        copy.discard();
        if (for_sync && !existed) {
            std::error_code ignored;
            fs::remove(destination, ignored);
        }
        throw;
    }
    if (!for_sync || copy.failures.empty()) {
        copy.apply_folder_stamps();
    } else if (!existed) {
        // Nothing was placed: a destination this copy made goes again.
        std::error_code ignored;
        fs::remove(destination, ignored);
    }
    for (const CopyFailure& file : copy.still_changing) {
        result.outcome.still_changing.push_back(file.source);
    }
    result.outcome.vanished = std::move(copy.vanished);
    result.failures = std::move(copy.failures);
    return result;
}

}  // namespace

std::size_t copy_tree(const fs::path& source, const fs::path& destination, bool allow_existing) {
    CopyResult result = copy_tree_gathering(source, destination, allow_existing, false);
    if (!result.failures.empty()) {
        throw CopyTreeError(std::move(result.failures));
    }
    return result.outcome.files_written;
}

TreeCopyOutcome copy_tree_changes(const fs::path& source, const fs::path& destination,
                                  bool allow_existing) {
    CopyResult result = copy_tree_gathering(source, destination, allow_existing, true);
    if (!result.failures.empty()) {
        throw CopyTreeError(std::move(result.failures));
    }
    return std::move(result.outcome);
}

}  // namespace mg
