#pragma once

#include <string>

namespace mg {

// What the logic needs from the person in front of the launcher. The Qt front implements it
// with message boxes and sound effects; tests implement it with scripted answers.
class Interaction {
  public:
    virtual ~Interaction() = default;

    // A modal yes/no question box; true for yes.
    virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
    // A modal information box with one confirming button.
    virtual void inform(const std::string& title, const std::string& text) = 0;
    // Plays a shipped WAV cue ("sqek.wav") without waiting for it.
    virtual void play_sound(const std::string& file_name) = 0;
    // Opens a web address in the user's browser without waiting for it.
    virtual void open_web_page(const std::string& url) = 0;
};

}  // namespace mg
