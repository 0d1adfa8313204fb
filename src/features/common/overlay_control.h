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
///
/// The state's visible flag is the visibility the user asked for last; the control keeps apart what the
/// port last answered. One call to the port runs at a time: a toggle while it runs only flips the flag,
/// and when the call ends the control sends the next call until the overlay is as the flag says. So an
/// overlay whose call is held (its window is connecting again) ends as the last toggle asked.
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

    /// Flips the visible flag at once (not to shown while there is nothing to show: then nothing happens).
    /// With no call running it then awaits show(kind) or hide(kind), and the next one while the flag has
    /// changed meanwhile; a shown answer sends the payload. While a call runs it returns at once: that
    /// call's toggle brings the overlay to the flag. A false answer to the flag's latest wish sets the flag
    /// back to the overlay as it is and ends there. An error sets it back too and passes on to the caller.
    QCoro::Task<> toggle();
    /// Sends the payload of the current state without waiting; the port drops it for an overlay not ready.
    /// Sends nothing while there is nothing to show.
    void resync();
    /// The overlay hid itself: the flag becomes false; nothing is sent.
    void markHidden();

    /// The visible flag of the current state: the visibility asked for last.
    bool isVisible() const { return m_hooks.isVisible(); }
    /// Whether a call to the port runs.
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
    /// Shown as the port last answered.
    bool m_shown = false;
};

} // namespace zq
