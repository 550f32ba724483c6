#include "builds/game.hpp"

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/text_paths.hpp"
#include "platform/game_process.hpp"

namespace mg {

void start_game(const LauncherPaths& paths, const LauncherSettings& settings,
                const std::string& build) {
    require_plain_folder_name(build, "version");
    const auto executable = join_name(paths.builds_folder, build) / game_executable_name;
    if (!is_file(executable)) {
        throw LauncherError("FileNotFoundError", "cannot start the game: no such file: '" +
                                                     utf8_from_path(executable) + "'");
    }
    start_game_process(executable, paths.launcher_folder, settings.wine,
                       launcher_setting_variables());
}

}  // namespace mg
