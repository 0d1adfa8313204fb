#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include <QHash>
#include <QKeyEvent>

#include <utility>

namespace zq::ui {

namespace {

    /// Windows virtual keys a binding may use. The virtual key stays the digit's whatever Shift makes of the
    /// character, where the Qt key of Shift+1 is "!".
    const QHash<quint32, QString>& virtualKeyNames()
    {
        static const QHash<quint32, QString> names = [] {
            QHash<quint32, QString> n;
            for (quint32 i = 0; i < 10; ++i) {
                n.insert(0x30 + i, QString::number(i)); // '0'..'9'
                n.insert(0x60 + i, QString::number(i)); // VK_NUMPAD0..VK_NUMPAD9
            }
            for (quint32 i = 0; i < 26; ++i)
                n.insert(0x41 + i, QString(QLatin1Char(char('a' + i)))); // 'A'..'Z'
            for (quint32 i = 0; i < 12; ++i)
                n.insert(0x70 + i, QStringLiteral("f%1").arg(i + 1)); // VK_F1..VK_F12
            const std::pair<quint32, const char*> named[]
                = { { 0x20, "space" }, { 0x09, "tab" }, { 0x0D, "enter" }, { 0x2E, "delete" }, { 0x2D, "insert" },
                      { 0x24, "home" }, { 0x23, "end" }, { 0x21, "pageup" }, { 0x22, "pagedown" } };
            for (const auto& [code, name] : named)
                n.insert(code, QString::fromLatin1(name));
            return n;
        }();
        return names;
    }

} // namespace

HotkeyKeyEvents::NativeKey HotkeyKeyEvents::nativeKey(const QKeyEvent& event)
{
    // A synthesised event carries no virtual key.
    const quint32 virtualKey = event.nativeVirtualKey();
    if (virtualKey == 0)
        return {};
    const auto found = virtualKeyNames().constFind(virtualKey);
    return { true, found == virtualKeyNames().cend() ? std::nullopt : std::optional<QString>(*found) };
}

} // namespace zq::ui
