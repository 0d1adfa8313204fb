/*
 * Runs the stopwatch. Commands and ticker callbacks each build a new ChronoState through copyWith
 * and pass it to setState. setState emits stateChanged only on a real change, then decides again
 * whether the ticker may sleep. After each command or tick, resyncOverlay sends the overlay
 * payload. The ticker reports how many seconds passed in one call, so a delayed batch is applied
 * at once and capped at the limit.
 */
#include "features/chrono/presentation/chrono_notifier.h"

#include "core/constants/app_constants.h"
#include "core/providers/provider_registry.h"

namespace zq {

ChronoNotifier::ChronoNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , StyledOverlayFeature(registry, this, AppConstants::chronoKind, tag(), m_state,
          std::function<void(const ChronoState&)>([this](const ChronoState& next) { setState(next); }))
    , m_ticker(registry.get<TickClock>())
{
    m_style.startLoad();
}

// The ticker is stopped first so its callback, which captures this, cannot run on a half-destroyed
// notifier.
ChronoNotifier::~ChronoNotifier() { m_ticker.stop(); }

std::unique_ptr<ChronoNotifier> ChronoNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<ChronoNotifier>(registry);
}

void ChronoNotifier::setState(const ChronoState& next)
{
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT stateChanged(m_state);
    // Each change goes through the sleep decision again, since both the visibility and the elapsed
    // reading feed it.
    updateSleep();
}

void ChronoNotifier::setShownOnPanel(bool shown)
{
    m_shownOnPanel = shown;
    updateSleep();
}

void ChronoNotifier::updateSleep()
{
    // Nothing is scheduled while the ticker is stopped. This is why start calls updateSleep again
    // after starting it.
    if (!m_ticker.isRunning())
        return;
    // An unset panel flag counts as shown, so the ticks never sleep before a panel reports. When
    // asleep at 5990, the sleep lasts 10 ticks and ends on the one that reaches the cap.
    if (m_state.isOverlayVisible || m_shownOnPanel.value_or(true))
        m_ticker.wake();
    else
        m_ticker.sleep(qint64(ChronoState::maxSeconds) - m_state.elapsedSeconds + 1); // the tick that stops it
}

void ChronoNotifier::start()
{
    if (m_state.status == ChronoStatus::running)
        return;
    if (m_state.status == ChronoStatus::paused)
        setState(m_state.copyWith({ .status = ChronoStatus::running }));
    else
        setState(m_state.copyWith({ .elapsedSeconds = 0, .status = ChronoStatus::running }));
    m_ticker.start([this](qint64 ticks) { tick(ticks); });
    updateSleep();
    resyncOverlay();
}

void ChronoNotifier::pause()
{
    if (m_state.status != ChronoStatus::running)
        return;
    // catchUp can deliver pending ticks to tick(), which may reach the cap and pause the stopwatch
    // on its own. The second check then stops here.
    m_ticker.catchUp();
    if (m_state.status != ChronoStatus::running)
        return;
    m_ticker.stop();
    setState(m_state.copyWith({ .status = ChronoStatus::paused }));
    resyncOverlay();
}

void ChronoNotifier::reset()
{
    m_ticker.stop();
    setState(m_state.copyWith({ .elapsedSeconds = 0, .status = ChronoStatus::idle }));
    resyncOverlay();
}

void ChronoNotifier::tick(qint64 ticks)
{
    // Only the seconds left below the cap count. At 5995 with 10 ticks, counted is 4 and the
    // reading becomes 5999. Because ticks exceed counted, the ticker stops and the status becomes
    // paused.
    const qint64 counted = std::min<qint64>(ticks, qint64(ChronoState::maxSeconds) - m_state.elapsedSeconds);
    if (counted > 0)
        setState(m_state.copyWith({ .elapsedSeconds = m_state.elapsedSeconds + counted }));
    if (ticks > counted) {
        m_ticker.stop();
        setState(m_state.copyWith({ .status = ChronoStatus::paused }));
    }
    resyncOverlay();
}

} // namespace zq

#include "moc_chrono_notifier.cpp"
