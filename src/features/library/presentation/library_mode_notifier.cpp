#include "features/library/presentation/library_mode_notifier.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"

#include <qcoro/qcorofuture.h>

namespace zq {

LibraryModeNotifier::LibraryModeNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

std::unique_ptr<LibraryModeNotifier> LibraryModeNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<LibraryModeNotifier>(registry);
}

void LibraryModeNotifier::setMode(LibraryMode mode)
{
    if (mode == m_mode)
        return;
    setState(mode);
    spawn(persist(libraryModeName(mode)), tag(), QStringLiteral("Persist"));
}

void LibraryModeNotifier::hydrateMode() { setState(LibraryMode::diagrams); }

void LibraryModeNotifier::setState(LibraryMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT stateChanged(m_mode);
}

QCoro::Task<> LibraryModeNotifier::persist(QString name)
{
    auto& database = m_registry.get<db::AppDatabase>();
    auto written = database.run(
        [name = std::move(name)](db::AppDatabase& d) { d.settingsDao.setValue(LibraryModeNotifier::settingKey(), name); });
    co_await written;
}

} // namespace zq

#include "moc_library_mode_notifier.cpp"
