#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/interaction.hpp"

namespace mg::testing {

// Answers questions from a script and records everything the logic asked, told or played.
class ScriptedInteraction : public Interaction {
  public:
    struct Box {
        std::string title;
        std::string text;
    };

    // Queues the answers to the next questions; an unscripted question fails the test.
    void answer(std::initializer_list<bool> answers) { answers_.insert(answers_.end(), answers); }

    bool ask_yes_no(const std::string& title, const std::string& text) override;
    void inform(const std::string& title, const std::string& text) override;
    void play_sound(const std::string& file_name) override { sounds.push_back(file_name); }
    void open_web_page(const std::string& url) override { opened_pages.push_back(url); }

    std::vector<Box> questions;
    std::vector<Box> informations;
    std::vector<std::string> sounds;
    std::vector<std::string> opened_pages;

  private:
    std::deque<bool> answers_;
};

}  // namespace mg::testing
