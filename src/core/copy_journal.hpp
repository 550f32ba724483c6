#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mg {

// What lets a copy into a folder be cut short at any moment (the launcher killed, the machine
// off) without leaving the folder with some old and some new files.
//
// copy_tree writes every new file under a temporary name beside its target, then renames them
// all into place at the end. The journal ".mossgrove-copy-journal" at the top of the destination
// says how far it got:
//   "writing" (or "writing new folder" when the copy created the destination): temporary files
//       are being written and the folder still holds only its old files. Cut short here, the
//       copy is undone: the temporary files are removed, and a folder the copy created is
//       removed whole.
//   "renaming", then each temporary file and its target: every new file is complete and on the
//       disk. Cut short here, the copy is finished: the temporary files still there are renamed
//       over their targets.
// A temporary entry may also be a whole folder, staged to take the place of a file of its name;
// and a file may take the place of a folder (replace_entry).
// The journal is written through a temporary file and flushed, so it is always whole. A folder
// copied into or from is put right first (copy_tree), and the launcher puts right the live save
// folder, every slot and every backup when it starts.

inline constexpr const char* copy_journal_name = ".mossgrove-copy-journal";

// A temporary file or a journal: the copy's own bookkeeping, never part of a save.
bool is_copy_bookkeeping(const std::string& file_name);

struct PendingRename {
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// Puts the temporary file or folder `temporary` in the place of `target`: a file is renamed over
// a file in one step; an entry of the other kind (a folder where a file goes, a file where a
// folder goes) is removed first, links inside it removed and never followed. Safe to repeat after
// a kill part-way: the journal's renames are finished this way. Throws LauncherError.
void replace_entry(const std::filesystem::path& temporary, const std::filesystem::path& target);

// The journal of one copy into `destination`. Each step throws LauncherError.
class CopyJournal {
  public:
    // Writes "writing" (or "writing new folder" when `created_destination`).
    CopyJournal(std::filesystem::path destination, bool created_destination);

    // Writes the list of renames still to do; from here on a cut-short copy is finished, not
    // undone. Every temporary file must already be flushed to the disk.
    void commit(const std::vector<PendingRename>& renames);

    // Removes the journal once every rename is done.
    void close();

  private:
    void write(const std::string& content);

    std::filesystem::path destination_;
};

// Puts right a copy into `folder` that was cut short, as its journal says, and removes every
// temporary file and staged folder in the folder's tree and then the journal. Returns whether a
// journal was found. Without a journal it only removes temporary files at the top of `folder` (the
// journal's own). Throws LauncherError when the folder cannot be put right; the journal then stays,
// so the next try picks up where this one stopped.
bool finish_interrupted_copy(const std::filesystem::path& folder);

}  // namespace mg
