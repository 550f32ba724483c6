#pragma once

#include <string>
#include <string_view>

// Every title, question and information the launcher shows in a box, and the sound cues it
// plays, in one place. The logic below app returns outcomes; the app's actions and the windows
// pick from here. The wording (and its spelling) is the launcher's own: change it here only.
namespace mg::user_texts {

// Sound cues: shipped WAV files beside the launcher.
inline constexpr std::string_view cue_refused = "sqek.wav";
inline constexpr std::string_view cue_game_start = "start.wav";
inline constexpr std::string_view cue_dialog_open = "new.wav";  // a New save / New version dialog
inline constexpr std::string_view cue_live_saved =
    "save.wav";  // the live save synced into its slot

// A delete of a slot or build that is not there.
inline constexpr std::string_view missing_title = "U stupid";
inline constexpr std::string_view missing_save = "This save don't exist";
inline constexpr std::string_view missing_version = "This version don't exist";

// The question before a slot or build is deleted.
inline constexpr std::string_view confirm_delete_title = "Are you sure ?";
inline constexpr std::string_view confirm_delete_save =
    "Do you want to really reset this timeline ? :)";
inline constexpr std::string_view confirm_delete_version = "Do you want to realy end now ?";

// The error report's question, under the failure's short message.
inline constexpr std::string_view error_report_title = "An error has ocurred";
inline std::string error_report_question(const std::string& failure_message) {
    return failure_message + "\n\n Do you want to feedback ?";
}

// The offer to open the release page when a newer launcher is out.
inline constexpr std::string_view update_title = "MossgroveLauncher is not up to date";
inline std::string update_question(const std::string& version, const std::string& newest) {
    return "Do you want to update ? \n" + version + " => " + newest;
}

}  // namespace mg::user_texts
