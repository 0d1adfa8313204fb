#pragma once

// Standard C++ and the Windows API only (cross-built with mingw).

#include "shared/services/platform/platform_sound_player.h"

namespace zq::platform {

/// Plays a WAV file with `PlaySoundW` of winmm (bound on first use, tried again after a failure), by file name,
/// asynchronously and without the default system sound when the file cannot be played.
class Win32SoundPlayer final : public PlatformSoundPlayer {
public:
    Win32SoundPlayer() = default;
    ~Win32SoundPlayer() override;
    Win32SoundPlayer(const Win32SoundPlayer&) = delete;
    Win32SoundPlayer& operator=(const Win32SoundPlayer&) = delete;

    bool prepare() override;
    void play(const std::string& path) override;

private:
    void* m_winmm = nullptr;
    void* m_playSoundW = nullptr;
};

} // namespace zq::platform
