#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

namespace zq::ui {

/// What the shortcut recorder reads from a key event.
class HotkeyKeyEvents {
public:
    /// The binding key name of a key press: a letter the current layout gives the key ("a" to "z"), else
    /// the name of the physical key (top-row and keypad digits both give the digit; F1 to F12, Space, Tab,
    /// Enter, Delete, Insert, Home, End, Page Up, Page Down); none for any other key.
    static std::optional<QString> keyNameFromEvent(const QKeyEvent& event);
    /// Control, Shift, Alt or Meta (the Windows key), left or right.
    static bool isModifier(int qtKey);

private:
    /// Linux's evdev code of the physical key, where the event carries one (x11/: from the X server, whose
    /// keycodes are those plus 8); none elsewhere, where the Qt key names the key (win32/).
    static std::optional<quint32> evdevCode(const QKeyEvent& event);
};

} // namespace zq::ui
