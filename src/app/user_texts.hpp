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
// Restore or delete in the Backups dialog with no backup chosen.
inline constexpr std::string_view missing_backup = "This backup don't exist";

// The question before a slot or build is deleted.
inline constexpr std::string_view confirm_delete_title = "Are you sure ?";
inline constexpr std::string_view confirm_delete_save =
    "Do you want to really reset this timeline ? :)";
inline constexpr std::string_view confirm_delete_version = "Do you want to realy end now ?";
inline constexpr std::string_view confirm_delete_backup =
    "Do you want to really forget this backup ? :)";

// The Backups dialog: its title and headings, the start text of its name field (as New save's),
// and what a backup of a live save folder that named no slot shows as its slot.
inline constexpr std::string_view backups_title = "Backups";
inline constexpr std::string_view backups_name_prompt = "name for the restored save";
inline constexpr std::string_view backups_name_start = "name";
inline constexpr std::string_view backups_column_time = "Time";
inline constexpr std::string_view backups_column_slot = "Save";
inline constexpr std::string_view backups_column_place = "Place";
inline constexpr std::string_view backups_column_name = "Name";
inline constexpr std::string_view backups_column_level = "Level";
inline constexpr std::string_view backups_no_slot = "unattached";

// The Cloud dialog: its title, headings, name field and the words shown while sharing is off.
inline constexpr std::string_view cloud_title = "Cloud";
inline constexpr std::string_view cloud_column_slot = "Save";
inline constexpr std::string_view cloud_column_state = "State";
inline constexpr std::string_view cloud_column_time = "Time";
inline constexpr std::string_view cloud_column_machine = "Machine";
inline constexpr std::string_view cloud_name_prompt = "name for the pulled save";
inline constexpr std::string_view cloud_name_start = "name";
inline constexpr std::string_view cloud_off_help =
    "Sharing is off. Set up a remote with rclone's own \"rclone config\",\n"
    "then choose it below (or type a remote such as name:folder) and press Choose.";

// The error report's question, under the failure's short message.
inline constexpr std::string_view error_report_title = "An error has ocurred";
inline std::string error_report_question(const std::string& failure_message) {
    return failure_message + "\n\n Do you want to feedback ?";
}

// A second launcher started while another one uses the same live save folder; it ends after
// this box.
inline constexpr std::string_view already_running_title = "MossgroveLauncher is already running";
inline std::string already_running_text(const std::string& live_save_folder) {
    return "Another launcher already uses the save folder\n" + live_save_folder +
           "\n\nUse that one, or close it and start this one again.";
}

// The download window's last state when the archive could not be checked against its release's
// digest (old releases list none): its title, and the line in its frame.
inline constexpr std::string_view download_unchecked_title = "Archive not checked";
inline std::string download_unchecked_notice(const std::string& because) {
    return "The archive was not checked: " + because;
}

// The offer to open the release page when a newer launcher is out.
inline constexpr std::string_view update_title = "MossgroveLauncher is not up to date";
inline std::string update_question(const std::string& version, const std::string& newest) {
    return "Do you want to update ? \n" + version + " => " + newest;
}

}  // namespace mg::user_texts
