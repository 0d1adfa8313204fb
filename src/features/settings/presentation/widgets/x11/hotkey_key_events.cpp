/*
 * Names the physical key of an X11 key event for a binding, by US key position and whatever the
 * layout. A table from evdev codes to names is built once. nativeKey reports no native key for an
 * event off the xcb platform or with a scan code of 8 or less. Otherwise it reports a native key,
 * with its name, or with no name for a key outside the table.
 */
#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>

#include <utility>

namespace zq::ui {

namespace {

    /// Linux evdev codes (the X keycode minus 8) of the physical keys a binding may use, US positions.
    const QHash<quint32, QString>& evdevNames()
    {
        // The static local is built on the first call and kept for the program's life.
        static const QHash<quint32, QString> names = [] {
            QHash<quint32, QString> n;
            const char* digits = "1234567890";
            for (int i = 0; i < 10; ++i)
                n.insert(2 + i, QString(QLatin1Char(digits[i])));
            const char* rows[] = { "qwertyuiop", "asdfghjkl", "zxcvbnm" };
            // Each letter row begins at its own code, so 'd' is 30 + 2 = 32 and 'm' is 44 + 6 =
            // 50.
            const quint32 rowStart[] = { 16, 30, 44 };
            for (int r = 0; r < 3; ++r) {
                // The inner loop stops at each row string's terminating NUL.
                for (int i = 0; rows[r][i]; ++i)
                    n.insert(rowStart[r] + i, QString(QLatin1Char(rows[r][i])));
            }
            // F1..F10 take codes 59..68, while F11 and F12 lie apart at 87 and 88.
            for (int i = 0; i < 10; ++i)
                n.insert(59 + i, QStringLiteral("f%1").arg(i + 1));
            n.insert(87, QStringLiteral("f11"));
            n.insert(88, QStringLiteral("f12"));
            // Keypad digits get the same names as the number row, so a binding cannot tell them
            // apart.
            const std::pair<quint32, const char*> keypad[] = { { 82, "0" }, { 79, "1" }, { 80, "2" }, { 81, "3" },
                { 75, "4" }, { 76, "5" }, { 77, "6" }, { 71, "7" }, { 72, "8" }, { 73, "9" } };
            for (const auto& [code, name] : keypad)
                n.insert(code, QString::fromLatin1(name));
            // Code 28 is the main Enter and 96 the keypad Enter; both read as "enter".
            const std::pair<quint32, const char*> named[]
                = { { 57, "space" }, { 15, "tab" }, { 28, "enter" }, { 96, "enter" }, { 111, "delete" },
                      { 110, "insert" }, { 102, "home" }, { 107, "end" }, { 104, "pageup" }, { 109, "pagedown" } };
            for (const auto& [code, name] : named)
                n.insert(code, QString::fromLatin1(name));
            return n;
        }();
        return names;
    }

} // namespace

HotkeyKeyEvents::NativeKey HotkeyKeyEvents::nativeKey(const QKeyEvent& event)
{
    // Only the X server's events carry X keycodes; another platform (offscreen) or a synthesised event has none.
    const quint32 scanCode = event.nativeScanCode();
    // X keycodes start at 8, so 8 or less cannot become an evdev code. The platform test also
    // covers an event that carries a scan code without coming from X.
    if (scanCode <= 8 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // For example, X keycode 38 becomes evdev 30, which reads as "a".
    const auto found = evdevNames().constFind(scanCode - 8);
    // A key outside the table still counts as native: it yields true with no name.
    return { true, found == evdevNames().cend() ? std::nullopt : std::optional<QString>(*found) };
}

} // namespace zq::ui
