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
/// One toggle runs at a time, and a toggle while one runs is ignored; the running one's answer decides the
/// visible flag. The exception is a window that is connecting again, whose calls the host holds for up to
/// its grace period: while the running call is held, the flag tells the visibility asked for, and a later
/// toggle replaces that wish; once the held call is answered the control sends what the last wish needs.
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
    /// Does nothing for a hidden overlay with nothing to show, and while a toggle runs, except while its call
    /// is held (isCallHeld): then the flag tells the wish at once, a later toggle flips that wish, the
    /// running toggle sends what the wish needs once the held call is answered, and its end sets the flag to
    /// the overlay as it then is. An error clears the in-progress flag and passes on to the caller.
    QCoro::Task<> toggle();
    /// Sends the payload of the current state without waiting; the port drops it for an overlay not ready.
    /// Sends nothing while there is nothing to show.
    void resync();
    /// The overlay hid itself: the flag becomes false; nothing is sent.
    void markHidden();

    /// The visible flag of the current state.
    bool isVisible() const { return m_hooks.isVisible(); }
    bool isToggling() const { return m_toggling; }
    /// Whether a toggle runs whose call is held because the overlay's window is connecting again.
    bool isCallHeld() const;
    bool hasContent() const { return !m_hooks.hasContent || m_hooks.hasContent(); }
    const QString& kind() const { return m_kind; }

private:
    ProviderRegistry& m_registry;
    QPointer<QObject> m_owner;
    QString m_kind;
    QString m_tag;
    Hooks m_hooks;
    bool m_toggling = false;
    /// While a toggle runs: the visibility it brings the overlay to, and the overlay as last answered.
    bool m_wish = false;
    bool m_shown = false;
    /// The flag tells m_wish rather than the overlay (a call of this toggle was held).
    bool m_flagIsWish = false;
};

} // namespace zq
