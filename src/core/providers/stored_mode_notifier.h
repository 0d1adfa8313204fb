#pragma once

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"

#include <QString>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace zq {

/// The shared part of a notifier for a mode kept under one settings key. `Derived` is the QObject that
/// declares the signal `stateChanged(Mode)` and the static `settingKey()` and `tag()`; `name` gives a
/// mode's stored text. The database is taken from the registry at each write.
template <class Derived, class Mode, QString (*name)(Mode)> class StoredModeNotifier {
public:
    static std::unique_ptr<Derived> create(ProviderRegistry& registry) { return std::make_unique<Derived>(registry); }

    Mode state() const { return m_mode; }

protected:
    StoredModeNotifier(ProviderRegistry& registry, Mode initial)
        : m_registry(registry)
        , m_mode(initial)
    {
    }

    ProviderRegistry& registry() const { return m_registry; }

    /// Nothing for the present mode. Otherwise switches (stateChanged is emitted first) and starts the
    /// write of the new mode without waiting; a failure is logged "<tag> Persist error: …".
    void switchAndStore(Mode mode)
    {
        if (mode == m_mode)
            return;
        setState(mode);
        spawn(persist(name(mode)), Derived::tag(), QStringLiteral("Persist"));
    }

    void setState(Mode mode)
    {
        if (mode == m_mode)
            return;
        m_mode = mode;
        Q_EMIT static_cast<Derived*>(this)->stateChanged(m_mode);
    }

private:
    QCoro::Task<> persist(QString text)
    {
        auto& database = m_registry.get<db::AppDatabase>();
        auto written = database.run(
            [text = std::move(text)](db::AppDatabase& d) { d.settingsDao.setValue(Derived::settingKey(), text); });
        co_await written;
    }

    ProviderRegistry& m_registry;
    Mode m_mode;
};

} // namespace zq
