#pragma once

// Standard C++ only (built for Win32 with mingw).

#include "shared/services/platform/common/key_state_source.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <set>

namespace zq::platform {

/// One armed slot: a platform key code and the exact modifiers it needs.
struct ResolvedBinding {
    int keyCode = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    friend bool operator==(const ResolvedBinding&, const ResolvedBinding&) = default;
};

/// The OS-independent shortcut rules: a slot fires on the key-down edge of its full combination (Ctrl, Shift
/// and Alt matching exactly), not again while held, and not again within 200 ms of its last firing. Only an
/// edge the poller sees counts: a combination already held when it starts looking waits for its release.
/// A poll that comes late can miss a release and the next press; when the source tells that the key and one
/// of the combination's modifiers both went down again meanwhile, that is a new press. One key alone going
/// down again is the system's key repeat, which affects only the last key pressed.
class HotkeyPoller {
public:
    /// Milliseconds of a monotonic clock; a wall clock would let a backward step block shortcuts.
    using Clock = std::function<std::chrono::milliseconds()>;

    static constexpr int slotCount = 2;
    static constexpr std::chrono::milliseconds repeatGuard { 200 };

    static std::chrono::milliseconds monotonicNow();

    explicit HotkeyPoller(Clock clock = &HotkeyPoller::monotonicNow);

    void setSlot(int slot, std::optional<ResolvedBinding> binding);
    const std::optional<ResolvedBinding>& slot(int slot) const;
    void setCallback(int slot, std::function<void()> callback);

    /// Forgets which slots are held (fire times stay), as re-arming a stopped service does.
    void forgetHeld();
    /// Reads the keys and takes every slot whose combination is fully held now as held, without firing, as a
    /// start and a re-arming do: that press began before the rules looked. Fire times stay.
    void takeHeldAsHeld(KeyStateSource& keys);
    /// Forgets held slots and fire times, as stopping does.
    void forgetHeldAndFireTimes();

    /// One poll of the key state. Answers false when a slot inside its guard ended it before the slots after it.
    bool poll(KeyStateSource& keys);
    /// The same rules for a source that reports each key going down or up instead of being polled: the poll,
    /// run again at once when a guarded slot cut it short, since no later poll comes while the keys stay put.
    /// An event fires a combination only when it completes it: one held just before is in the held set.
    void keyChanged(KeyStateSource& keys);

private:
    struct Modifiers {
        bool ctrl = false;
        bool shift = false;
        bool alt = false;
    };
    static Modifiers readModifiers(KeyStateSource& keys);
    static bool isFullyHeld(const ResolvedBinding& binding, const Modifiers& modifiers, KeyStateSource& keys);
    /// Asks (and so clears) whether the binding's key and one of its modifiers went down again.
    static bool wentDownAgain(const ResolvedBinding& binding, KeyStateSource& keys);
    void holdSlot(int slot, KeyStateSource& keys);

    Clock m_clock;
    std::array<std::optional<ResolvedBinding>, slotCount> m_slots;
    std::array<std::function<void()>, slotCount> m_callbacks;
    std::array<std::optional<std::chrono::milliseconds>, slotCount> m_lastFired;
    std::set<int> m_held;
};

} // namespace zq::platform
