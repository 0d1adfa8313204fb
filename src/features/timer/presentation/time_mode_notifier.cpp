/*
 * Holds which clock the time panel shows, through the stored-mode base. Before switching to a new
 * mode and storing it, setMode hides the overlay of the clock being left. hydrateMode sets the
 * mode alone, for start-up.
 */
#include "features/timer/presentation/time_mode_notifier.h"

#include "features/chrono/presentation/chrono_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

namespace zq {

TimeModeNotifier::TimeModeNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , StoredModeNotifier(registry, TimeMode::timer)
{
}

void TimeModeNotifier::setMode(TimeMode mode)
{
    // The present mode changes nothing: no overlay is touched and nothing is written.
    if (mode == state())
        return;
    // A clock that was never built has no overlay to hide; has() keeps it from being built here.
    if (state() == TimeMode::timer && registry().has<TimerNotifier>()) {
        auto& timer = registry().get<TimerNotifier>();
        // Only an overlay that counts as shown is toggled; a hidden one is left alone.
        if (timer.state().isOverlayVisible)
            spawn(timer.toggleOverlay(), tag(), QStringLiteral("toggleOverlay"));
    } else if (state() == TimeMode::chrono && registry().has<ChronoNotifier>()) {
        auto& chrono = registry().get<ChronoNotifier>();
        if (chrono.state().isOverlayVisible)
            spawn(chrono.toggleOverlay(), tag(), QStringLiteral("toggleOverlay"));
    }
    // Runs after the hide has started, whether or not that clock was built.
    switchAndStore(mode);
}

// Neither stores the mode nor touches an overlay.
void TimeModeNotifier::hydrateMode(TimeMode mode) { setState(mode); }

} // namespace zq

#include "moc_time_mode_notifier.cpp"
