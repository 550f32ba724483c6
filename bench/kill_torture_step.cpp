// One step of the launcher's slot work, for bench/kill_torture.py to kill at a random moment.
// Usage: kill_torture_step <root> start|sync|run
//   <root>/launcher is the launcher folder (saves, backups), <root>/live the live save folder.
//   start: what the launcher does first when it starts: put right interrupted copies.
//   sync:  start, then the Save button: copy the live save folder into the slot its marker names.
//   run:   start, then Run of slot "A": keep the live save folder in backups, load the slot.
//          There is no build, so the start of the game fails once the slot is loaded.
// Exits 0 when the step ran to its end.

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/interaction.hpp"
#include "core/launcher_paths.hpp"
#include "core/settings.hpp"
#include "app/run.hpp"
#include "slots/live_save.hpp"
#include "slots/unfinished_copies.hpp"

namespace {

class NoOne : public mg::Interaction {
  public:
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void inform(const std::string&, const std::string&) override {}
    void play_sound(const std::string&) override {}
    void open_web_page(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kill_torture_step <root> start|sync|run\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string step = argv[2];
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    paths.builds_folder = paths.launcher_folder / "versions";
    paths.live_save_folder = root / "live";
    std::ostringstream quiet;
    mg::ConsoleRedirect redirect(quiet);

    mg::finish_interrupted_copies(paths);
    if (step == "sync") {
        mg::sync_live_save(paths);
    } else if (step == "run") {
        NoOne no_one;
        try {
            mg::run_mossgrove(paths, mg::LauncherSettings{}, "A", "no-build", no_one);
        } catch (const mg::LauncherError& failure) {
            if (std::string(failure.what()).find("cannot start the game") == std::string::npos) {
                throw;
            }
        }
    } else if (step != "start") {
        std::fprintf(stderr, "unknown step %s\n", step.c_str());
        return 2;
    }
    return 0;
}
