#pragma once

// Standard C++ only: the Win32 implementation is built without Qt.

#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/platform_sound_player.h"
#include "shared/services/platform/platform_window_drag.h"

#include <memory>

namespace zq::platform {

/// The services of the system this program is built for: the X11 ones on Linux, the Win32 ones on Windows
/// (the build compiles one of the two). None binds anything native until first used.
class PlatformFactory {
public:
    static std::unique_ptr<PlatformOverlayService> overlay();
    static std::unique_ptr<PlatformHotkeyService> hotkeys();
    static std::unique_ptr<PlatformSoundPlayer> soundPlayer();
    static std::unique_ptr<PlatformWindowDrag> windowDrag();
};

} // namespace zq::platform
