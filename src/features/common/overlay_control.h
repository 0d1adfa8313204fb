#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <functional>

namespace zq {

class ProviderRegistry;

/// The overlay control an overlay feature's notifier shares with the others: show or hide its overlay
/// kind through the OverlayWindowPort, send its payload, note that the overlay hid itself. The notifier
/// owns it and gives it three hooks onto its own state.
class OverlayControl {
public:
    struct Hooks {
        /// The visible flag of the current state.
        std::function<bool()> isVisible;
        /// Writes the visible flag into the current state.
        std::function<void(bool)> setVisible;
        /// The payload of the current state.
        std::function<nlohmann::ordered_json()> payload;
        /// Whether there is anything to show (a selection). Empty: always. Without it a hidden overlay's
        /// toggle shows nothing and resync sends nothing; hiding a shown overlay still works.
        std::function<bool()> hasContent = {};
    };

    /// `owner` is the notifier that holds this control: a toggle that finds it gone after its wait touches
    /// nothing. `tag` ("[TimerNotifier]") names the feature in the log line of a failed send.
    OverlayControl(ProviderRegistry& registry, QObject* owner, QString kind, QString tag, Hooks hooks);

    /// Hidden: awaits show(kind); on true the flag of the then current state becomes true and the payload
    /// is sent. Shown: awaits hide(kind); on true the flag becomes false. A false answer changes nothing.
    /// Returns at once, doing nothing, while a toggle runs, and for a hidden overlay with nothing to show. An error
    /// clears the in-progress flag and passes on to the caller unchanged.
    QCoro::Task<> toggle();
    /// Sends the payload of the current state without waiting; the port drops it for an overlay not ready.
    /// Sends nothing while there is nothing to show.
    void resync();
    /// The overlay hid itself: the flag becomes false; nothing is sent.
    void markHidden();

    /// The visible flag of the current state.
    bool isVisible() const { return m_hooks.isVisible(); }
    bool isToggling() const { return m_toggling; }
    bool hasContent() const { return !m_hooks.hasContent || m_hooks.hasContent(); }
    const QString& kind() const { return m_kind; }

private:
    ProviderRegistry& m_registry;
    QPointer<QObject> m_owner;
    QString m_kind;
    QString m_tag;
    Hooks m_hooks;
    bool m_toggling = false;
};

} // namespace zq
