#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zq {

class ProviderRegistry;

/// Which collapsible sections are collapsed: section key to true when collapsed; false or missing means
/// expanded (a key toggled twice stays with false). Every toggle stores the whole map as a JSON object of
/// booleans under "sectionCollapsed"; the write is started, not awaited.
class SectionCollapseNotifier final : public QObject {
    Q_OBJECT
public:
    using State = QMap<QString, bool>;

    /// The database is taken from `registry` at each write, so it is always the current one.
    explicit SectionCollapseNotifier(ProviderRegistry& registry, QObject* parent = nullptr);

    static std::unique_ptr<SectionCollapseNotifier> create(ProviderRegistry& registry);

    const State& state() const { return m_state; }

    /// Flips the key (missing counts as expanded), replaces the state at once and starts the write of
    /// the new map. Writes reach the store in the order of the toggles; a failed one is logged
    /// "[SectionCollapse] Persist error: …" and the state keeps the toggled value.
    void toggle(const QString& key);
    /// Start-up's stored map: a non-empty map becomes the state as it is; an empty one changes nothing.
    void hydrate(const State& collapsed);

    /// The stored form: a compact JSON object of booleans, e.g. {"message":true,"settings_timer":false}.
    static QString encode(const State& collapsed);

Q_SIGNALS:
    void stateChanged(const QMap<QString, bool>& collapsed);

private:
    void setState(State next);
    QCoro::Task<> persist(QString text);

    ProviderRegistry& m_registry;
    State m_state;
};

} // namespace zq
