/*
 * Answers questions from a queue, oldest answer first, and keeps a record of them.
 */
#include "scripted_interaction.hpp"

#include <gtest/gtest.h>

namespace mg::testing {

bool ScriptedInteraction::ask_yes_no(const std::string& title, const std::string& text) {
    // Recorded before the queue is looked at, so an unscripted question is listed too.
    questions.push_back({title, text});
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << title << " / " << text;
        return false;
    }
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedInteraction::inform(const std::string& title, const std::string& text) {
    informations.push_back({title, text});
}

}  // namespace mg::testing
