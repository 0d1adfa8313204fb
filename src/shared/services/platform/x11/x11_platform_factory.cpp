/*
 * Binds the platform factory to the X11 implementations. Each call builds a fresh,
 * default-constructed service: the overlay service opens its own connection to $DISPLAY on first
 * use, and the hotkey service gets the default clock.
 */
#include "shared/services/platform/platform_factory.h"

#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/platform/x11/x11_sound_player.h"
#include "shared/services/platform/x11/x11_window_drag.h"

namespace zq::platform {

std::unique_ptr<PlatformOverlayService> PlatformFactory::overlay() { return std::make_unique<X11OverlayService>(); }
std::unique_ptr<PlatformHotkeyService> PlatformFactory::hotkeys() { return std::make_unique<X11HotkeyService>(); }
std::unique_ptr<PlatformSoundPlayer> PlatformFactory::soundPlayer() { return std::make_unique<X11SoundPlayer>(); }
std::unique_ptr<PlatformWindowDrag> PlatformFactory::windowDrag() { return std::make_unique<X11WindowDrag>(); }

} // namespace zq::platform
