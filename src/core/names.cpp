#include "core/names.hpp"

#include <string>

#include "core/error.hpp"

namespace mg {

bool is_plain_folder_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // A NUL would cut the name short on its way to the file system.
    constexpr std::string_view forbidden("\\/:\0", 4);
    if (name.find_first_of(forbidden) != std::string_view::npos) {
        return false;
    }
    const char last = name.back();
    return last != ' ' && last != '.';
}

void require_plain_folder_name(std::string_view name, std::string_view what) {
    if (!is_plain_folder_name(name)) {
        throw LauncherError(
            "ValueError",
            std::string(what) + " name is not a plain folder name: '" + std::string(name) + "'");
    }
}

}  // namespace mg
