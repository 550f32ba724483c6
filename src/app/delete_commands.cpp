/*
 * Deletes a slot or a build, with the user's consent given through a callback. delete_slot and
 * delete_build receive the question as a function, and their outcome decides whether the user is
 * told that nothing was there.
 */
#include "app/delete_commands.hpp"

#include <functional>
#include <string_view>

#include "app/user_texts.hpp"
#include "builds/version_store.hpp"
#include "slots/slot_store.hpp"

namespace mg {

namespace {

void tell_missing(Interaction& interaction, std::string_view text) {
    interaction.play_sound(std::string(user_texts::cue_refused));
    interaction.inform(std::string(user_texts::missing_title), std::string(text));
}

std::function<bool()> asking(Interaction& interaction, std::string_view question) {
    // Holds a reference and a view, not copies, so the function must not outlive the interaction
    // or the question's text.
    return [&interaction, question] {
        return interaction.ask_yes_no(std::string(user_texts::confirm_delete_title),
                                      std::string(question));
    };
}

}  // namespace

void delete_save(const LauncherPaths& paths, const std::string& name, Interaction& interaction) {
    const auto outcome =
        delete_slot(paths, name, asking(interaction, user_texts::confirm_delete_save));
    // Any other outcome, such as the user saying no, ends without a message.
    if (outcome == DeleteOutcome::missing) {
        tell_missing(interaction, user_texts::missing_save);
    }
}

void delete_version(const LauncherPaths& paths, const std::string& name, Interaction& interaction) {
    const auto outcome =
        delete_build(paths, name, asking(interaction, user_texts::confirm_delete_version));
    if (outcome == DeleteOutcome::missing) {
        tell_missing(interaction, user_texts::missing_version);
    }
}

}  // namespace mg
