/*
 * Models one global shortcut as three modifier flags and a key name. serialize writes a stored
 * text such as "ctrl+shift+q" and parse reads it back. The file also builds a display label,
 * checks the stored form against refused combinations, and holds static tables of key names,
 * action ids and default bindings in slot order.
 */
#include "core/models/hotkey_binding.h"

#include <QRegularExpression>

namespace zq {

HotkeyBinding::HotkeyBinding(bool ctrl, bool shift, bool alt, QString key)
    : m_ctrl(ctrl)
    , m_shift(shift)
    , m_alt(alt)
    , m_key(std::move(key))
{
}

// Flags are written in the fixed order ctrl, shift, alt, so equal bindings give equal text; e.g.
// ctrl and alt with key f4 give "ctrl+alt+f4".
QString HotkeyBinding::serialize() const
{
    QStringList parts;
    if (m_ctrl)
        parts << QStringLiteral("ctrl");
    if (m_shift)
        parts << QStringLiteral("shift");
    if (m_alt)
        parts << QStringLiteral("alt");
    parts << m_key;
    return parts.join(QLatin1Char('+'));
}

std::optional<HotkeyBinding> HotkeyBinding::parse(const QString& text)
{
    const QString normalized = text.trimmed().toLower();
    if (normalized.isEmpty())
        return std::nullopt;
    // Spaces around "+" are not trimmed, so "ctrl + q" gives the key " q" and no ctrl flag.
    // "ctrl+" and "+" end in an empty part and give no binding, and unknown modifiers such as
    // "meta" are ignored.
    const QStringList parts = normalized.split(QLatin1Char('+'));
    const QString& key = parts.last();
    if (key.isEmpty())
        return std::nullopt;
    const QStringList modifiers = parts.mid(0, parts.size() - 1);
    return HotkeyBinding(modifiers.contains(QStringLiteral("ctrl")), modifiers.contains(QStringLiteral("shift")),
        modifiers.contains(QStringLiteral("alt")), key);
}

namespace {
    QString keyDisplayForm(const QString& key)
    {
        static const QRegularExpression functionKey(QStringLiteral("^f([1-9]|1[0-2])$"));
        // Single characters and f1 to f12 are fully upper-cased ("q" gives "Q", "f4" gives "F4");
        // other names only get a capital first letter ("pageup" gives "Pageup").
        if (key.size() == 1 || functionKey.match(key).hasMatch())
            return key.toUpper();
        if (key.isEmpty())
            return key;
        return key.left(1).toUpper() + key.mid(1);
    }
}

QString HotkeyBinding::displayLabel() const
{
    QStringList parts;
    if (m_ctrl)
        parts << QStringLiteral("Ctrl");
    if (m_shift)
        parts << QStringLiteral("Shift");
    if (m_alt)
        parts << QStringLiteral("Alt");
    parts << keyDisplayForm(m_key);
    return parts.join(QStringLiteral(" + "));
}

bool HotkeyBinding::isBlacklisted() const
{
    static const QStringList refused { QStringLiteral("alt+f4"), QStringLiteral("ctrl+alt+delete"),
        QStringLiteral("ctrl+space"), QStringLiteral("alt+tab"), QStringLiteral("alt+shift") };
    // The whole stored form must match. So alt with key "f4" is refused, and "alt+shift" matches
    // only the alt flag together with the key "shift".
    return refused.contains(serialize());
}

QString HotkeyBinding::toString() const { return QStringLiteral("HotkeyBinding(") + serialize() + QLatin1Char(')'); }

const QStringList& HotkeyBinding::keyNames()
{
    // Built once on first call: 26 letters, 10 digits, f1 to f12 and 9 named keys, 57 in all.
    static const QStringList names = [] {
        QStringList list;
        for (char c = 'a'; c <= 'z'; ++c)
            list << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c)
            list << QString(QLatin1Char(c));
        for (int i = 1; i <= 12; ++i)
            list << QStringLiteral("f%1").arg(i);
        list << QStringLiteral("space") << QStringLiteral("tab") << QStringLiteral("enter") << QStringLiteral("delete")
             << QStringLiteral("insert") << QStringLiteral("home") << QStringLiteral("end") << QStringLiteral("pageup")
             << QStringLiteral("pagedown");
        return list;
    }();
    return names;
}

QString HotkeyBinding::hideAllAction() { return QStringLiteral("hideAll"); }
QString HotkeyBinding::timerToggleAction() { return QStringLiteral("timerToggle"); }

const QStringList& HotkeyBinding::actions()
{
    static const QStringList list { hideAllAction(), timerToggleAction() };
    return list;
}

const std::vector<std::pair<QString, HotkeyBinding>>& HotkeyBinding::defaults()
{
    static const std::vector<std::pair<QString, HotkeyBinding>> table {
        { hideAllAction(), HotkeyBinding(true, true, false, QStringLiteral("q")) },
        { timerToggleAction(), HotkeyBinding(true, true, false, QStringLiteral("x")) },
    };
    return table;
}

} // namespace zq
