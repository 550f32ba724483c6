/*
 * Puts the questions and notices about backups to the given Interaction, and wraps restoring and
 * deleting a backup as jobs. Building a job touches no backup: the work happens when its body
 * runs.
 */
#include "app/backup_commands.hpp"

#include "app/user_texts.hpp"
#include "slots/backup_store.hpp"

namespace mg {

bool confirm_backup_delete(Interaction& interaction) {
    return interaction.ask_yes_no(std::string(user_texts::confirm_delete_title),
                                  std::string(user_texts::confirm_delete_backup));
}

void tell_no_backup_chosen(Interaction& interaction) {
    interaction.play_sound(std::string(user_texts::cue_refused));
    interaction.inform(std::string(user_texts::missing_title),
                       std::string(user_texts::missing_backup));
}

Job make_restore_job(const LauncherPaths& paths, const std::string& backup,
                     const std::string& new_slot_name, JobProgressHandler on_progress,
                     Job::EndHandler<Done> on_end) {
    return Job(
        "restore backup",
        [paths, backup, new_slot_name](JobControl& control) {
            // Progress has two steps only: 0 before the restore and 1 after it. When
            // restore_backup throws, 1 is never reported.
            control.report(0, "restore " + backup);
            restore_backup(paths, backup, new_slot_name);
            control.report(1, "restore " + backup);
        },
        std::move(on_progress), std::move(on_end));
}

Job make_delete_backup_job(const LauncherPaths& paths, const std::string& backup,
                           Job::EndHandler<Done> on_end) {
    // The empty braces pass no progress handler, as this body reports nothing.
    return Job(
        "delete backup", [paths, backup](JobControl&) { delete_backup(paths, backup); }, {},
        std::move(on_end));
}

}  // namespace mg
