#pragma once

// Standard C++ only: the Win32 implementation is built without Qt.

#include <string>

namespace zq::platform {

/// The log tag of sound, the players' and the sound service's above them.
inline constexpr char soundLogTag[] = "[SoundService]";

/// Plays a WAV file asynchronously through the OS; used by the sound service on the main thread.
class PlatformSoundPlayer {
public:
    virtual ~PlatformSoundPlayer() = default;

    /// Makes the audio output usable (binds the system function, finds a device). On failure it writes one
    /// "[SoundService] FFI init failed: " line and answers false; the next call tries again.
    virtual bool prepare() = 0;
    /// Starts playing the file (UTF-8 path) and returns at once; a playing sound restarts from its beginning.
    /// A file that cannot be played plays nothing.
    virtual void play(const std::string& path) = 0;
};

} // namespace zq::platform
