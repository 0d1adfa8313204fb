#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace zq::ui {

std::optional<quint32> HotkeyKeyEvents::evdevCode(const QKeyEvent& event)
{
    // Only the X server's events carry X keycodes; another platform (offscreen) or a synthesised event has none.
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode > 8 && QGuiApplication::platformName() == QLatin1String("xcb"))
        return scanCode - 8;
    return std::nullopt;
}

} // namespace zq::ui
