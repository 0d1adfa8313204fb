#pragma once

#include "shared/services/platform/platform_sound_player.h"

#include <memory>

class QSoundEffect;

namespace zq::platform {

/// Plays a WAV file through Qt Multimedia's default audio output; without an output device `prepare` fails
/// with one log line per call and nothing is played.
class X11SoundPlayer final : public PlatformSoundPlayer {
public:
    X11SoundPlayer();
    ~X11SoundPlayer() override;
    X11SoundPlayer(const X11SoundPlayer&) = delete;
    X11SoundPlayer& operator=(const X11SoundPlayer&) = delete;

    bool prepare() override;
    void play(const std::string& path) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace zq::platform
