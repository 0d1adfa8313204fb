/*
 * Plays sounds through one QSoundEffect bound to the default audio output. prepare must succeed
 * before play does anything, and it rebuilds the effect whenever the default output has changed
 * since the last call.
 */
#include "shared/services/platform/x11/x11_sound_player.h"

#include "shared/services/platform/common/platform_log.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace zq::platform {

X11SoundPlayer::X11SoundPlayer() = default;

X11SoundPlayer::~X11SoundPlayer() = default;

bool X11SoundPlayer::prepare()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        platformLog(std::string(soundLogTag) + " FFI init failed: no audio output device");
        return false;
    }
    // While the device is unchanged the effect is reused and keeps its loaded source; a new
    // default device gets a fresh effect.
    if (!m_effect || m_effect->audioDevice() != device) {
        m_effect = std::make_unique<QSoundEffect>(device);
        m_effect->setLoopCount(1);
    }
    return true;
}

void X11SoundPlayer::play(const std::string& path)
{
    if (!m_effect)
        return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Stopping first makes a repeated play start again from the beginning. The source is reset
    // only when the path differs, so an unchanged file is not reloaded.
    m_effect->stop();
    if (m_effect->source() != url)
        m_effect->setSource(url);
    m_effect->play();
}

} // namespace zq::platform
