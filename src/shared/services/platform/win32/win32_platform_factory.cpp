/*
 * Binds the platform factory to the Windows services. Each call builds a new instance with default
 * arguments and hands it to the caller to own, so repeated calls give independent services that
 * each bind their own system libraries.
 */
#include "shared/services/platform/platform_factory.h"

#include "shared/services/platform/win32/win32_hotkey_service.h"
#include "shared/services/platform/win32/win32_overlay_service.h"
#include "shared/services/platform/win32/win32_sound_player.h"
#include "shared/services/platform/win32/win32_window_drag.h"

namespace zq::platform {

std::unique_ptr<PlatformOverlayService> PlatformFactory::overlay() { return std::make_unique<Win32OverlayService>(); }
std::unique_ptr<PlatformHotkeyService> PlatformFactory::hotkeys() { return std::make_unique<Win32HotkeyService>(); }
std::unique_ptr<PlatformSoundPlayer> PlatformFactory::soundPlayer() { return std::make_unique<Win32SoundPlayer>(); }
std::unique_ptr<PlatformWindowDrag> PlatformFactory::windowDrag() { return std::make_unique<Win32WindowDrag>(); }

} // namespace zq::platform
