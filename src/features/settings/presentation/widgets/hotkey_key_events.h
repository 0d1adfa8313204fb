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
    /// What the platform's own number of the key says (x11/: the X keycode; win32/: the virtual key).
    struct NativeKey {
        /// The event carries the number; synthesised events and other platforms do not.
        bool carried = false;
        /// The key's binding name, when a binding may use the key.
        std::optional<QString> name;
    };
    static NativeKey nativeKey(const QKeyEvent& event);
};

} // namespace zq::ui
