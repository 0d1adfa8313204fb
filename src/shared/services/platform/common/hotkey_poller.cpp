#include "shared/services/platform/common/hotkey_poller.h"

#include <utility>

namespace zq::platform {

std::chrono::milliseconds HotkeyPoller::monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

HotkeyPoller::HotkeyPoller(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(&HotkeyPoller::monotonicNow))
{
}

void HotkeyPoller::setSlot(int slot, std::optional<ResolvedBinding> binding)
{
    if (slot >= 0 && slot < slotCount)
        m_slots[slot] = binding;
}

const std::optional<ResolvedBinding>& HotkeyPoller::slot(int slot) const { return m_slots.at(slot); }

void HotkeyPoller::setCallback(int slot, std::function<void()> callback)
{
    if (slot >= 0 && slot < slotCount)
        m_callbacks[slot] = std::move(callback);
}

void HotkeyPoller::forgetHeld() { m_held.clear(); }

void HotkeyPoller::forgetHeldAndFireTimes()
{
    m_held.clear();
    m_lastFired.fill(std::nullopt);
}

void HotkeyPoller::takeHeldAsHeld(KeyStateSource& keys)
{
    keys.refresh();
    const Modifiers modifiers = readModifiers(keys);
    m_held.clear();
    for (int i = 0; i < slotCount; ++i)
        if (m_slots[i] && isFullyHeld(*m_slots[i], modifiers, keys))
            holdSlot(i, keys);
}

bool HotkeyPoller::wentDownAgain(const ResolvedBinding& binding, KeyStateSource& keys)
{
    // Both are asked, so that each starts afresh.
    const bool key = keys.keyWentDownAgain(binding.keyCode);
    bool modifier = false;
    if (binding.ctrl)
        modifier = keys.modifierWentDownAgain(HotkeyModifier::Ctrl) || modifier;
    if (binding.shift)
        modifier = keys.modifierWentDownAgain(HotkeyModifier::Shift) || modifier;
    if (binding.alt)
        modifier = keys.modifierWentDownAgain(HotkeyModifier::Alt) || modifier;
    return key && modifier;
}

void HotkeyPoller::holdSlot(int slot, KeyStateSource& keys)
{
    // What went down before this press was taken as held says nothing about the next one.
    wentDownAgain(*m_slots[slot], keys);
    m_held.insert(slot);
}

HotkeyPoller::Modifiers HotkeyPoller::readModifiers(KeyStateSource& keys)
{
    return { keys.isModifierDown(HotkeyModifier::Ctrl), keys.isModifierDown(HotkeyModifier::Shift),
        keys.isModifierDown(HotkeyModifier::Alt) };
}

bool HotkeyPoller::isFullyHeld(const ResolvedBinding& binding, const Modifiers& modifiers, KeyStateSource& keys)
{
    const bool matches
        = binding.ctrl == modifiers.ctrl && binding.shift == modifiers.shift && binding.alt == modifiers.alt;
    return matches && keys.isKeyDown(binding.keyCode);
}

bool HotkeyPoller::poll(KeyStateSource& keys)
{
    keys.refresh();
    const Modifiers modifiers = readModifiers(keys);

    for (int i = 0; i < slotCount; ++i) {
        if (!m_slots[i])
            continue;
        if (!isFullyHeld(*m_slots[i], modifiers, keys)) {
            m_held.erase(i);
            continue;
        }
        if (m_held.count(i) && !wentDownAgain(*m_slots[i], keys))
            continue;
        const std::chrono::milliseconds now = m_clock();
        const auto& last = m_lastFired[i];
        // A clock that went backwards (negative gap) does not count as "too soon".
        if (last && now >= *last && now - *last < repeatGuard) {
            holdSlot(i, keys);
            // Later slots are looked at by the next poll.
            return false;
        }
        holdSlot(i, keys);
        m_lastFired[i] = now;
        // A copy: the callback may re-arm or replace the callbacks.
        const std::function<void()> callback = m_callbacks[i];
        if (callback)
            callback();
    }
    return true;
}

void HotkeyPoller::keyChanged(KeyStateSource& keys)
{
    // Each run that stops early has put one more slot in the held set, so this ends after slotCount runs.
    for (int run = 0; run < slotCount && !poll(keys); ++run) { }
}

} // namespace zq::platform
