#pragma once

#include "core/launcher_paths.hpp"

namespace mg {

// Run when the launcher starts: puts right every copy it was killed in the middle of, in the
// live save folder, every slot and every backup (see core/copy_journal.hpp). A sync cut short is
// finished or undone, so no slot mixes two saves, a backup cut short is removed, and no temporary
// file stays. A slot or backup that is a link to a folder elsewhere is never entered: nothing
// there is removed. A folder that cannot be put right is reported on the error output and left
// for the next copy into it: the launcher starts all the same.
void finish_interrupted_copies(const LauncherPaths& paths);

}  // namespace mg
