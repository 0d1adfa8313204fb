#pragma once

#include <QPoint>
#include <QString>

#include <chrono>
#include <utility>
#include <vector>

class QWidget;
typedef struct _XDisplay Display;

namespace zq::test {

/// Keyboard and pointer input through XTest, on an X connection of its own, as if a user pressed the keys:
/// the server delivers it to whatever window has the focus or lies under the pointer. Keysyms are Xlib's
/// (XK_q, XK_Control_L…), passed as unsigned long so this header needs no Xlib. Whatever is still held is
/// released when the object goes, and the scratch keycode borrowed for unmapped characters is given back.
class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    /// False without a display or without the XTest extension.
    bool isOpen() const { return m_display != nullptr; }

    /// Presses and holds the keys in order; false (and nothing pressed for that key) when a keysym has no
    /// keycode.
    bool press(const std::vector<unsigned long>& keysyms);
    /// Releases one held key; nothing when it is not held.
    void release(unsigned long keysym);
    /// Releases every held key (newest first) and button.
    void releaseAll();
    /// Holds the modifiers, presses and releases the key, then releases the modifiers.
    bool tap(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});

    /// Types the text one character at a time: a character the keyboard has on its key (with Shift when it
    /// sits on the shifted level), any other through a spare keycode lent to it until this object goes.
    /// "\n" is Return, "\t" is Tab. False at the first character that cannot be typed.
    bool type(const QString& text);

    /// Moves the pointer to a position on the root window.
    void moveTo(const QPoint& global);
    /// Presses and holds the button (1 left, 2 middle, 3 right) where the pointer is, until releaseButton()
    /// or releaseAll().
    void pressButton(int button = 1);
    /// Releases a held button; nothing when it is not held.
    void releaseButton(int button = 1);
    /// Moves there, then presses and releases the button (1 left, 2 middle, 3 right).
    void clickAt(const QPoint& global, int button = 1);
    /// Clicks the centre of a shown widget; false for a null or hidden widget.
    bool click(const QWidget* widget, int button = 1);
    /// Moves there and clicks twice, the second press `gap` after the first and each release shortly after
    /// its press, timed by the server itself (XTest's delays), so the gap holds whatever this process does
    /// meanwhile. Returns once the requests are sent, before the server made them; a later call that waits
    /// for the server (any other here) waits until they are made.
    void doubleClickAt(const QPoint& global, std::chrono::milliseconds gap, int button = 1);
    /// The same with `count` clicks, each press `gap` after the one before.
    void clicksAt(const QPoint& global, int count, std::chrono::milliseconds gap, int button = 1);

    /// Whether the server's keyboard focus is on the widget's native top-level window (what Qt believes can
    /// differ: it ignores some focus changes of the window manager).
    bool hasInputFocus(const QWidget* widget) const;
    /// Whether the server's keyboard focus is on the X window (another process's, say).
    bool hasInputFocus(unsigned long window) const;
    /// Clicks the widget until the keyboard focus is on its window and on the widget itself, spinning the
    /// event loop in between; false at the deadline.
    bool focus(QWidget* widget, std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    struct Key {
        unsigned char code = 0;
        bool shifted = false;
        explicit operator bool() const { return code != 0; }
    };
    /// Where the keysym can be typed from; no code when it cannot.
    Key keycodeFor(unsigned long keysym) const;
    bool typeKeysym(unsigned long keysym);
    /// Maps an unused keycode to the keysym until this object goes.
    bool borrowKeycode(unsigned long keysym);
    void flush();

    Display* m_display = nullptr;
    std::vector<unsigned char> m_heldKeys;
    std::vector<int> m_heldButtons;
    /// Keysym and the keycode lent to it; the keycode had no keysyms before.
    std::vector<std::pair<unsigned long, unsigned char>> m_borrowed;
};

} // namespace zq::test
