#include "ui/qt_interaction.hpp"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "ui/launcher_state.hpp"
#include "ui/sound.hpp"

namespace mg {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

bool QtInteraction::ask_yes_no(const std::string& title, const std::string& text) {
    return QMessageBox::question(launcher().ui_root, qt(title), qt(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtInteraction::inform(const std::string& title, const std::string& text) {
    QMessageBox::information(launcher().ui_root, qt(title), qt(text));
}

void QtInteraction::play_sound(const std::string& file_name) {
    const auto folder = launcher().paths.launcher_folder;
    const auto path = folder.empty() ? std::filesystem::path(file_name) : folder / file_name;
    sound_play(QString::fromStdString(path.string()));
}

void QtInteraction::open_web_page(const std::string& url) {
    QDesktopServices::openUrl(QUrl(qt(url)));
}

Interaction& interaction() {
    static QtInteraction instance;
    return instance;
}

}  // namespace mg
