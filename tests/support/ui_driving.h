#pragma once

#include "core/models/hotkey_binding.h"

#include <QPoint>
#include <chrono>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zq::test {

class FakeInput;

/// The keysyms that press a binding: modifiers first, then its key; empty for a key a test cannot press.
std::vector<unsigned long> keysymsOf(const zq::HotkeyBinding& binding);

/// Holds the keys at least 100 ms and until `reached` holds (15 s at most), then releases them and lets the
/// shortcut's 200 ms repeat guard pass so that the next press counts; whether `reached` held.
bool pressUntil(FakeInput& input, const std::vector<unsigned long>& keys, const std::function<bool()>& reached);

/// Clicks the widget `find` answers until `done` holds, clicking again when nothing happened within
/// `retryAfter` (the first click may come before the window manager has mapped the window). Toggles wait
/// long before a second click, which would undo the first.
bool clickUntil(FakeInput& input, const std::function<QWidget*()>& find, const std::function<bool()>& done,
    std::chrono::milliseconds retryAfter = std::chrono::seconds(1));

/// The same for a place on the screen that `where` answers (none: not clickable yet).
bool clickAtUntil(FakeInput& input, const std::function<std::optional<QPoint>()>& where,
    const std::function<bool()>& done, std::chrono::milliseconds retryAfter = std::chrono::seconds(1));

/// Moves the pointer onto the widget's centre once it shows (again where the centre moves) and waits, 10 s at
/// most, until the widget has it under the pointer; false for none.
bool hoverOnto(FakeInput& input, const QWidget* widget);

/// A double click at that place with its second press `gap` after the first (FakeInput::doubleClickAt), this
/// thread's event loop running meanwhile as it does for a user; answers once this application has handled
/// both releases (15 s at most), with the time between the two presses as their events are dated, or
/// none when they were not both handled.
std::optional<std::chrono::milliseconds> doubleClickWithGap(FakeInput& input, QPoint at, std::chrono::milliseconds gap);

} // namespace zq::test
