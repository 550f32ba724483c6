#pragma once

#include "core/interaction.hpp"

namespace mg {

// Message boxes owned by the UI root, sound cues from the launcher folder, the web browser.
class QtInteraction : public Interaction {
  public:
    bool ask_yes_no(const std::string& title, const std::string& text) override;
    void inform(const std::string& title, const std::string& text) override;
    void play_sound(const std::string& file_name) override;
    void open_web_page(const std::string& url) override;
};

// The one the windows use.
Interaction& interaction();

}  // namespace mg
