#include "features/timer/presentation/time_mode_notifier.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

#include <qcoro/qcorofuture.h>

namespace zq {

TimeModeNotifier::TimeModeNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

std::unique_ptr<TimeModeNotifier> TimeModeNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<TimeModeNotifier>(registry);
}

void TimeModeNotifier::setMode(TimeMode mode)
{
    if (mode == m_mode)
        return;
    // A clock that was never built has no overlay to hide; has() keeps it from being built here.
    if (m_mode == TimeMode::timer && m_registry.has<TimerNotifier>()) {
        auto& timer = m_registry.get<TimerNotifier>();
        if (timer.state().isOverlayVisible)
            spawn(timer.toggleOverlay(), tag(), QStringLiteral("toggleOverlay"));
    } else if (m_mode == TimeMode::chrono && m_registry.has<ChronoNotifier>()) {
        auto& chrono = m_registry.get<ChronoNotifier>();
        if (chrono.state().isOverlayVisible)
            spawn(chrono.toggleOverlay(), tag(), QStringLiteral("toggleOverlay"));
    }
    setState(mode);
    spawn(persist(timeModeName(mode)), tag(), QStringLiteral("Persist"));
}

void TimeModeNotifier::hydrateMode(TimeMode mode) { setState(mode); }

void TimeModeNotifier::setState(TimeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT stateChanged(m_mode);
}

QCoro::Task<> TimeModeNotifier::persist(QString name)
{
    auto& database = m_registry.get<db::AppDatabase>();
    auto written = database.run(
        [name = std::move(name)](db::AppDatabase& d) { d.settingsDao.setValue(TimeModeNotifier::settingKey(), name); });
    co_await written;
}

} // namespace zq

#include "moc_time_mode_notifier.cpp"
