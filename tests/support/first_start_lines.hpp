#pragma once

#include <string>
#include <vector>

namespace mg::testing {

// What the folder check prints on a first start, when none of its three folders exists yet.
inline const std::vector<std::string> first_start_verification_lines = {
    "verification...",
    "dossier version not found",
    "verification...",
    "Dosssier version found",
    "dossier save not found",
    "verification...",
    "Dosssier version found",
    "Dosssier save found",
    "Local not found never played mossgrove yet?",
    "verification...",
    "Dosssier version found",
    "Dosssier save found",
    "local MOSSGROVE found",
    "local MOSSGROVE found",
    "Dosssier save found",
    "local MOSSGROVE found",
};

}  // namespace mg::testing
