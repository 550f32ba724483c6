#pragma once

#include "core/interaction.hpp"

namespace mg {

struct LauncherApp;

// Message boxes owned by the launcher's UI root, sound cues from its launcher folder, the web
// browser.
class QtInteraction : public Interaction {
  public:
    explicit QtInteraction(const LauncherApp& app) : app_(app) {}

    bool ask_yes_no(const std::string& title, const std::string& text) override;
    void inform(const std::string& title, const std::string& text) override;
    void play_sound(const std::string& file_name) override;
    void open_web_page(const std::string& url) override;

  private:
    const LauncherApp& app_;
};

}  // namespace mg
