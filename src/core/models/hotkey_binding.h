#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zq {

/// One global shortcut: the Ctrl, Shift and Alt flags and a key name from `keyNames()`. Immutable value.
class HotkeyBinding {
public:
    HotkeyBinding() = default;
    HotkeyBinding(bool ctrl, bool shift, bool alt, QString key);

    bool ctrl() const { return m_ctrl; }
    bool shift() const { return m_shift; }
    bool alt() const { return m_alt; }
    const QString& key() const { return m_key; }

    /// Stored form: "ctrl", "shift", "alt" (those set, in this order) and the key, joined by "+".
    QString serialize() const;
    /// Reads a stored form: trimmed, lower-cased, split at "+"; the last part is the key (not validated),
    /// the other parts set a flag when they are "ctrl", "shift" or "alt". Empty text or key gives none.
    static std::optional<HotkeyBinding> parse(const QString& text);
    /// "Ctrl", "Shift", "Alt" (those set) and the key's display form, joined by " + ".
    QString displayLabel() const;
    /// Whether the stored form is one of the combinations the recorder refuses.
    bool isBlacklisted() const;
    /// "HotkeyBinding(" + stored form + ")", for log lines.
    QString toString() const;

    /// The 57 key names a binding may use, all lower case.
    static const QStringList& keyNames();

    /// Action ids, in slot order: "hideAll" (slot 0), "timerToggle" (slot 1).
    static QString hideAllAction();
    static QString timerToggleAction();
    static const QStringList& actions();
    /// The default binding of each action, in slot order.
    static const std::vector<std::pair<QString, HotkeyBinding>>& defaults();

    friend bool operator==(const HotkeyBinding&, const HotkeyBinding&) = default;

private:
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
    QString m_key;
};

} // namespace zq
