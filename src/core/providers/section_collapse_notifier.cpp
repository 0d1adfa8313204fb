#include "core/providers/section_collapse_notifier.h"

#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"

#include <nlohmann/json.hpp>

#include <qcoro/qcorofuture.h>

namespace zq {

SectionCollapseNotifier::SectionCollapseNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

std::unique_ptr<SectionCollapseNotifier> SectionCollapseNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<SectionCollapseNotifier>(registry);
}

void SectionCollapseNotifier::toggle(const QString& key)
{
    auto next = m_state;
    next[key] = !m_state.value(key, false);
    setState(next);
    // The text is taken now: overlapping writes each carry the map of their own toggle, and the worker
    // runs them in the order queued.
    spawn(persist(encode(m_state)), LogTag::sectionCollapse, QStringLiteral("Persist"));
}

void SectionCollapseNotifier::hydrate(const State& collapsed)
{
    if (collapsed.isEmpty())
        return;
    setState(collapsed);
}

QString SectionCollapseNotifier::encode(const State& collapsed)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (auto it = collapsed.cbegin(); it != collapsed.cend(); ++it)
        object[it.key().toStdString()] = it.value();
    return QString::fromStdString(object.dump());
}

void SectionCollapseNotifier::setState(State next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> SectionCollapseNotifier::persist(QString text)
{
    // Runs eagerly up to the await, so the job is queued inside toggle(); nothing of `this` is used after.
    auto& database = m_registry.get<db::AppDatabase>();
    // The future is made outside the await: GCC 12 mishandles capturing temporaries inside co_await.
    auto written = database.run([text = std::move(text)](db::AppDatabase& d) {
        d.settingsDao.setValue(Setting::sectionCollapsed.keyText(), text);
    });
    co_await written;
}

} // namespace zq

#include "moc_section_collapse_notifier.cpp"
