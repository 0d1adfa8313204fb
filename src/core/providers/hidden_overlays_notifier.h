#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace zq {

class ProviderRegistry;

/// The overlay kinds the hide-all shortcut hid and brings back at its next press. Memory only: empty at
/// every start. There is no add: the hide-all action replaces the set with the old members plus a kind.
class HiddenOverlaysNotifier final : public QObject {
    Q_OBJECT
public:
    explicit HiddenOverlaysNotifier(QObject* parent = nullptr);

    static std::unique_ptr<HiddenOverlaysNotifier> create(ProviderRegistry& registry);

    const QSet<QString>& state() const { return m_state; }
    /// Replaces the set; emits stateChanged when it differs.
    void setState(QSet<QString> kinds);
    /// The set becomes empty.
    void clear();
    bool isEmpty() const { return m_state.isEmpty(); }

Q_SIGNALS:
    void stateChanged(const QSet<QString>& kinds);

private:
    QSet<QString> m_state;
};

} // namespace zq
