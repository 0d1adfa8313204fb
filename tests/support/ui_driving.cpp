/*
 * Drives the application the way a user does, through FakeInput, and spins the event loop with
 * waitUntil until the effect shows. keysymsOf turns a binding into X keysyms for pressUntil, which
 * holds them until a condition holds and then waits out the repeat guard. clickAtUntil reuses
 * clickUntil's retry loop by clicking from inside the `find` callback. hoverOnto moves the pointer
 * after a widget that may still be placed. doubleClickWithGap installs a PlatformClicks filter for
 * the length of the call and reads the two press times it records.
 */
#include "ui_driving.h"

#include "fake_input.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// After Qt: X11 headers define macros such as None and Bool.
#include <X11/keysym.h>

namespace zq::test {

using namespace std::chrono_literals;

namespace {

    /// The presses and releases of the pointer that reach this application's windows from the platform.
    class PlatformClicks final : public QObject {
    public:
        // Filtering the application instance sees events for every object; Qt removes the filter
        // when this object is destroyed.
        PlatformClicks() { QCoreApplication::instance()->installEventFilter(this); }

        // Platform timestamps in milliseconds; a double click's second press arrives as
        // MouseButtonDblClick, so both presses land here.
        std::vector<quint64> pressTimes;
        int releases = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Once per event: the window gets it before the widget under the pointer.
            if (watched->isWindowType() && event->spontaneous()) {
                // Window objects and spontaneous events only, so each platform event counts once
                // and not again as Qt passes it on to the widget.
                if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                    pressTimes.push_back(static_cast<QMouseEvent*>(event)->timestamp());
                else if (event->type() == QEvent::MouseButtonRelease)
                    ++releases;
            }
            // Only observes: the event always goes on.
            return QObject::eventFilter(watched, event);
        }
    };

} // namespace

std::vector<unsigned long> keysymsOf(const zq::HotkeyBinding& binding)
{
    std::vector<unsigned long> keys;
    if (binding.ctrl())
        keys.push_back(XK_Control_L);
    if (binding.shift())
        keys.push_back(XK_Shift_L);
    if (binding.alt())
        keys.push_back(XK_Alt_L);
    const QString key = binding.key();
    // An ASCII letter or digit has the same code as its keysym, e.g. 'a' is 0x61 and so is XK_a;
    // "f5" gives XK_F1 + 4; "f13" or any other name gives an empty list.
    if (key.size() == 1 && key[0].isLetterOrNumber() && key[0].unicode() < 0x80)
        keys.push_back(key[0].unicode());
    else if (key.startsWith(QLatin1Char('f')) && key.mid(1).toInt() >= 1 && key.mid(1).toInt() <= 12)
        keys.push_back(XK_F1 + key.mid(1).toInt() - 1);
    else
        return {};
    return keys;
}

bool pressUntil(FakeInput& input, const std::vector<unsigned long>& keys, const std::function<bool()>& reached)
{
    QElapsedTimer held;
    if (!input.press(keys))
        return false;
    held.start();
    // The 100 ms floor keeps the keys down long enough to count as held, even when `reached`
    // already holds.
    const bool ok = waitUntil([&] { return held.elapsed() >= 100 && reached(); }, 15s);
    input.releaseAll();
    const qint64 releasedAt = held.elapsed();
    // Waits 250 ms past the release, beyond the 200 ms guard; only time decides this wait, so its
    // result is ignored.
    waitUntil([&] { return held.elapsed() >= releasedAt + 250; }, 5s);
    return ok;
}

bool clickUntil(FakeInput& input, const std::function<QWidget*()>& find, const std::function<bool()>& done,
    std::chrono::milliseconds retryAfter)
{
    // Each round clicks once and waits up to `retryAfter` for `done`; the outer limit is the
    // larger of 20 s and twice `retryAfter`, so 1 s gives about twenty clicks at most.
    return waitUntil(
        [&] {
            if (done())
                return true;
            QWidget* widget = find();
            // A hidden or disabled widget gets no click, but the round still waits.
            if (widget && widget->isVisible() && widget->isEnabled())
                input.click(widget);
            return waitUntil(done, retryAfter);
        },
        std::max(retryAfter * 2, std::chrono::milliseconds(20000)));
}

bool clickAtUntil(FakeInput& input, const std::function<std::optional<QPoint>()>& where,
    const std::function<bool()>& done, std::chrono::milliseconds retryAfter)
{
    return clickUntil(
        input,
        [&]() -> QWidget* {
            // Clicking here and answering no widget means clickUntil itself never clicks.
            if (const auto at = where())
                input.clickAt(*at);
            return nullptr;
        },
        done, retryAfter);
}

bool hoverOnto(FakeInput& input, const QWidget* widget)
{
    if (!widget)
        return false;
    // A widget just made may not be shown yet, and a window just shown may still be placed: the pointer goes
    // where the widget's centre is once it shows, and again wherever that moves.
    std::optional<QPoint> sent;
    return waitUntil(
        [&] {
            if (!widget->isVisible())
                return false;
            const QPoint at = widget->mapToGlobal(widget->rect().center());
            // Moves only when the centre changed, so a widget that stays put gets a single move.
            if (sent != at) {
                input.moveTo(at);
                sent = at;
            }
            return widget->underMouse();
        },
        10s);
}

std::optional<std::chrono::milliseconds> doubleClickWithGap(FakeInput& input, QPoint at, std::chrono::milliseconds gap)
{
    PlatformClicks clicks;
    input.doubleClickAt(at, gap);
    // Fewer than two recorded presses after both releases means the application did not handle
    // both.
    if (!waitUntil([&] { return clicks.releases >= 2; }, 15s) || clicks.pressTimes.size() < 2)
        return std::nullopt;
    return std::chrono::milliseconds(clicks.pressTimes.back() - clicks.pressTimes.front());
}

} // namespace zq::test
