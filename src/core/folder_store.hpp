#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mg {

// What a delete came to; the caller turns it into words and sounds.
enum class DeleteOutcome {
    missing,  // no entry of that name (or not a plain folder name): nothing was asked
    deleted,  // confirmed and removed
    kept,     // the question was answered no: nothing changed
};

// The named folders directly under one parent folder, as the saves and the builds are kept.
// Names are UTF-8 and must be plain folder names (core/names.hpp). Nothing here speaks to the
// user: each step returns or throws LauncherError, and the layer above adds its own checks
// (a slot's marker, a build's staging folders) around these.
class FolderStore {
  public:
    // `what` names one folder in the name refusals ("save", "build"); `removal_action` is the
    // action in the failure when a delete finds a file where a folder should be.
    FolderStore(std::filesystem::path parent, std::string what, std::string removal_action);

    const std::filesystem::path& parent() const { return parent_; }
    std::filesystem::path folder(const std::string& name) const;

    // Sub-folder names, in the order the file system lists them; throws when the parent cannot
    // be read.
    std::vector<std::string> names() const;

    // Renames folder `old_name` to `new_name`. Both names are checked first, then
    // `before_move(from, to)` runs (a further check, or a line on the console) and may throw to
    // stop; only then does the folder move. Refuses a missing folder or an existing target,
    // changing nothing. One rename: the folder is either under its old name or its new one.
    void rename(const std::string& old_name, const std::string& new_name,
                const std::function<void(const std::filesystem::path& from,
                                         const std::filesystem::path& to)>& before_move) const;

    // Deletes folder `name` with everything inside once `confirm` says yes.
    // - missing: `name` is not a plain folder name or no entry has that name; `confirm` is not
    //   called.
    // - kept: `confirm` returned false; nothing changed.
    // - deleted: the folder is gone.
    // Throws, after a yes, when the entry is a file (it stays), or when the removal fails
    // partway (what could be removed is gone). Whatever `confirm` throws passes through.
    DeleteOutcome remove(const std::string& name, const std::function<bool()>& confirm) const;

  private:
    std::filesystem::path parent_;
    std::string what_;
    std::string removal_action_;
};

}  // namespace mg
