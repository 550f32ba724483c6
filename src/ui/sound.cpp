#include "ui/sound.hpp"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

#include "core/console.hpp"

namespace mg {

void sound_play(const QString& path) {
    // QSoundEffect plays on the multimedia backend's own thread, so the caller returns at once.
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, path] {
        if (effect->status() == QSoundEffect::Error) {
            console_error(("cannot play sound cue " + path).toStdString());
            effect->deleteLater();
        } else if (effect->status() == QSoundEffect::Ready) {
            effect->play();
        }
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying()) {
            effect->deleteLater();
        }
    });
    effect->setSource(QUrl::fromLocalFile(path));
}

}  // namespace mg
