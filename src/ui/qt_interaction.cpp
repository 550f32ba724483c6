/*
 * Carries out the launcher's questions, notices, sounds and web pages with Qt. The message boxes
 * hold up the caller until they are answered, but run an event loop meanwhile, so timers can fire
 * inside these calls.
 */
#include "ui/qt_interaction.hpp"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "ui/launcher_app.hpp"
#include "ui/sound.hpp"

namespace mg {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Closing the box without choosing counts as no.
bool QtInteraction::ask_yes_no(const std::string& title, const std::string& text) {
    return QMessageBox::question(app_.ui_root, qt(title), qt(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtInteraction::inform(const std::string& title, const std::string& text) {
    QMessageBox::information(app_.ui_root, qt(title), qt(text));
}

void QtInteraction::play_sound(const std::string& file_name) {
    const auto folder = app_.paths.launcher_folder;
    // With no launcher folder set, the bare file name is used, relative to the working directory.
    const auto path = folder.empty() ? std::filesystem::path(file_name) : folder / file_name;
    sound_play(app_.sounds, path);
}

void QtInteraction::open_web_page(const std::string& url) {
    QDesktopServices::openUrl(QUrl(qt(url)));
}

}  // namespace mg
