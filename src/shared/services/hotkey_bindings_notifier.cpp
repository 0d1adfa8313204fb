/*
 * Keeps the per-action shortcut bindings, loads them from the settings, stores edits and pushes
 * the armed bindings to the platform shortcut service. Both loadFromDb and updateBinding build a
 * whole new State, pass it to setState and then call applyToService. setState emits stateChanged
 * only on a real change, while applyToService rebuilds the full map of armed combinations each
 * time. Every state begins as a copy of HotkeyBinding::defaults(), so each default action keeps an
 * entry.
 */
#include "shared/services/hotkey_bindings_notifier.h"

#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "shared/services/platform/platform_hotkey_service.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace zq {

namespace {
    HotkeyBindingsNotifier::State defaultState()
    {
        HotkeyBindingsNotifier::State state;
        for (const auto& [action, binding] : HotkeyBinding::defaults())
            state.insert(action, binding);
        return state;
    }

    platform::HotkeyCombo toCombo(const HotkeyBinding& binding)
    {
        return { binding.ctrl(), binding.shift(), binding.alt(), binding.key().toStdString() };
    }
}

HotkeyBindingsNotifier::HotkeyBindingsNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_state(defaultState())
{
}

std::unique_ptr<HotkeyBindingsNotifier> HotkeyBindingsNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<HotkeyBindingsNotifier>(registry);
}

QString HotkeyBindingsNotifier::settingKey(const QString& actionId) { return QStringLiteral("hotkey_") + actionId; }

QCoro::Task<> HotkeyBindingsNotifier::loadFromDb(db::AppDatabase& database)
{
    // The notifier may be destroyed while the read runs; the check after the await then returns
    // without touching members.
    QPointer<HotkeyBindingsNotifier> self(this);
    // If the read throws, the exception leaves the coroutine before setState, so the state stays
    // as it was.
    const auto stored = co_await database.run([](db::AppDatabase& d) {
        std::vector<std::pair<QString, std::optional<QString>>> values;
        for (const auto& [action, binding] : HotkeyBinding::defaults())
            values.emplace_back(action, d.settingsDao.getValue(settingKey(action)));
        return values;
    });
    if (!self)
        co_return;
    State next = defaultState();
    for (const auto& [action, value] : stored) {
        // An empty stored text counts as unset and keeps the default. A non-empty one is replaced
        // by its parse, which may be none.
        if (value && !value->isEmpty())
            next[action] = HotkeyBinding::parse(*value);
    }
    setState(std::move(next));
    applyToService();
}

QCoro::Task<> HotkeyBindingsNotifier::updateBinding(QString actionId, std::optional<HotkeyBinding> binding)
{
    // The state and the service change before the await, so the new binding works at once even if
    // storing fails later.
    auto next = m_state;
    next[actionId] = binding;
    setState(std::move(next));
    applyToService();

    // A null string means the write succeeded. Any exception, including one from the registry
    // lookup, becomes its text here.
    QString failure;
    try {
        auto& database = m_registry.get<db::AppDatabase>();
        // Made outside the await: GCC 12 mishandles capturing temporaries inside co_await.
        auto written = database.run([key = settingKey(actionId), binding](db::AppDatabase& d) {
            if (binding)
                d.settingsDao.setValue(key, binding->serialize());
            else
                d.settingsDao.deleteKey(key);
        });
        co_await written;
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logLine(LogTag::hotkeys + QStringLiteral(" Failed to persist binding: ") + failure);
}

void HotkeyBindingsNotifier::setState(State next)
{
    // An equal state emits nothing; the callers still run applyToService afterwards.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void HotkeyBindingsNotifier::applyToService()
{
    try {
        auto* service = platform::platformHotkeyService();
        if (!service)
            throw std::runtime_error("no shortcut service in this process");
        // Actions whose binding is none are left out of the map.
        std::map<std::string, platform::HotkeyCombo> armed;
        for (auto it = m_state.cbegin(); it != m_state.cend(); ++it) {
            if (it.value())
                armed.emplace(it.key().toStdString(), toCombo(*it.value()));
        }
        service->updateBindings(armed);
    } catch (...) {
        logLine(LogTag::hotkeyBindings + QStringLiteral(" Failed to apply bindings: ") + currentExceptionText());
    }
}

} // namespace zq

#include "moc_hotkey_bindings_notifier.cpp"
