#pragma once

#include "core/models/hotkey_binding.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

namespace db {
    class AppDatabase;
}

/// The two global shortcut bindings, by action id ("hideAll", "timerToggle"); none means the action has
/// no shortcut. Starts with the defaults, is loaded once at start-up from the settings "hotkey_" + action,
/// and arms the process's PlatformHotkeyService (platform::platformHotkeyService()) at every change.
class HotkeyBindingsNotifier final : public QObject {
    Q_OBJECT
public:
    using State = QMap<QString, std::optional<HotkeyBinding>>;

    /// Later writes take the database from `registry` at that moment.
    explicit HotkeyBindingsNotifier(ProviderRegistry& registry, QObject* parent = nullptr);

    static std::unique_ptr<HotkeyBindingsNotifier> create(ProviderRegistry& registry);

    /// Always holds both actions.
    const State& state() const { return m_state; }

    /// Reads both settings: a missing or empty value gives the action's default, a stored text gives its
    /// parse (none when it does not parse: no shortcut for this run, the setting stays). Then arms the
    /// service. A store error reaches the caller and leaves the state as it was. `database` is used only
    /// to queue the read.
    QCoro::Task<> loadFromDb(db::AppDatabase& database);

    /// Sets the action's binding (none clears it) and arms the service at once, then stores it: none
    /// deletes "hotkey_" + action so the default returns at the next start. Never fails: a store error is
    /// logged "[Hotkeys] Failed to persist binding: …" and the new state stays.
    QCoro::Task<> updateBinding(QString actionId, std::optional<HotkeyBinding> binding);

    /// The setting key of an action: "hotkey_" + action id.
    static QString settingKey(const QString& actionId);

Q_SIGNALS:
    void stateChanged(const QMap<QString, std::optional<HotkeyBinding>>& bindings);

private:
    void setState(State next);
    void applyToService();

    ProviderRegistry& m_registry;
    State m_state;
};

} // namespace zq
