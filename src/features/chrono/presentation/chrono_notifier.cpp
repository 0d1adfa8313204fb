#include "features/chrono/presentation/chrono_notifier.h"

#include "core/providers/provider_registry.h"

namespace zq {

ChronoNotifier::ChronoNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_ticker(registry.get<TickClock>())
    , m_overlay(registry, this, QStringLiteral("chrono"), tag(),
          { [this] { return m_state.isOverlayVisible; },
              [this](bool visible) { setState(m_state.copyWith({ .isOverlayVisible = visible })); },
              [this] { return m_state.toOverlayPayload(); } })
    , m_style(registry, registry.get<TickClock>(), this, QStringLiteral("chrono"), ChronoState::defaultStyle(), tag(),
          { [this] { return m_state.style(); },
              [this](const OverlayStyle& s) {
                  ChronoState next = m_state;
                  next.setStyle(s);
                  setState(next);
              },
              [this] { resyncOverlay(); } })
{
    m_style.startLoad();
}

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
    updateSleep();
}

void ChronoNotifier::setShownOnPanel(bool shown)
{
    m_shownOnPanel = shown;
    updateSleep();
}

void ChronoNotifier::updateSleep()
{
    if (!m_ticker.isRunning())
        return;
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
    const qint64 counted = std::min<qint64>(ticks, qint64(ChronoState::maxSeconds) - m_state.elapsedSeconds);
    if (counted > 0)
        setState(m_state.copyWith({ .elapsedSeconds = m_state.elapsedSeconds + counted }));
    if (ticks > counted) {
        m_ticker.stop();
        setState(m_state.copyWith({ .status = ChronoStatus::paused }));
    }
    resyncOverlay();
}

QCoro::Task<> ChronoNotifier::toggleOverlay() { return m_overlay.toggle(); }

void ChronoNotifier::resyncOverlay() { m_overlay.resync(); }

void ChronoNotifier::markOverlayHidden() { m_overlay.markHidden(); }

void ChronoNotifier::updateOpacity(double opacity) { m_style.updateOpacity(opacity); }

void ChronoNotifier::updateColor(QString color) { m_style.updateColor(std::move(color)); }

void ChronoNotifier::updateFontSize(double size) { m_style.updateFontSize(size); }

void ChronoNotifier::resetStyle() { m_style.resetStyle(); }

} // namespace zq

#include "moc_chrono_notifier.cpp"
