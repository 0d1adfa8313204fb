#pragma once

// Standard C++ only (built for Win32 with mingw).

namespace zq::platform {

enum class HotkeyModifier { Ctrl, Shift, Alt };

/// The desktop-wide keyboard state as the shortcut poller reads it.
class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;

    /// Called once at the start of every poll; a source that reads all keys in one request does it here.
    virtual void refresh() { }
    /// Whether the modifier is held (left or right key alike).
    virtual bool isModifierDown(HotkeyModifier modifier) = 0;
    /// Whether the key with this platform code is held; a failed read counts as up.
    virtual bool isKeyDown(int keyCode) = 0;
    /// Whether the key, or the modifier, went down since this was last asked (for the key: since it was last
    /// read); asking clears it. A late poll uses it to tell a combination let go and pressed again unseen from
    /// one held all along. A source that cannot tell answers false.
    virtual bool keyWentDownAgain(int /*keyCode*/) { return false; }
    virtual bool modifierWentDownAgain(HotkeyModifier /*modifier*/) { return false; }
};

} // namespace zq::platform
