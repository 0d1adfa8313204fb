#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include <QHash>
#include <QKeyEvent>

namespace zq::ui {

namespace {

    /// Linux evdev codes (the X keycode minus 8) of the physical keys a binding may use, US positions.
    const QHash<quint32, QString>& evdevNames()
    {
        static const QHash<quint32, QString> names = [] {
            QHash<quint32, QString> n;
            const char* digits = "1234567890";
            for (int i = 0; i < 10; ++i)
                n.insert(2 + i, QString(QLatin1Char(digits[i])));
            const char* rows[] = { "qwertyuiop", "asdfghjkl", "zxcvbnm" };
            const quint32 rowStart[] = { 16, 30, 44 };
            for (int r = 0; r < 3; ++r) {
                for (int i = 0; rows[r][i]; ++i)
                    n.insert(rowStart[r] + i, QString(QLatin1Char(rows[r][i])));
            }
            for (int i = 0; i < 10; ++i)
                n.insert(59 + i, QStringLiteral("f%1").arg(i + 1));
            n.insert(87, QStringLiteral("f11"));
            n.insert(88, QStringLiteral("f12"));
            const std::pair<quint32, const char*> keypad[] = { { 82, "0" }, { 79, "1" }, { 80, "2" }, { 81, "3" },
                { 75, "4" }, { 76, "5" }, { 77, "6" }, { 71, "7" }, { 72, "8" }, { 73, "9" } };
            for (const auto& [code, name] : keypad)
                n.insert(code, QString::fromLatin1(name));
            const std::pair<quint32, const char*> named[]
                = { { 57, "space" }, { 15, "tab" }, { 28, "enter" }, { 96, "enter" }, { 111, "delete" },
                      { 110, "insert" }, { 102, "home" }, { 107, "end" }, { 104, "pageup" }, { 109, "pagedown" } };
            for (const auto& [code, name] : named)
                n.insert(code, QString::fromLatin1(name));
            return n;
        }();
        return names;
    }

    /// The same names by Qt key, for events that carry no scan code (synthesised ones).
    std::optional<QString> nameOfQtKey(int key)
    {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QString(QChar(u'0' + (key - Qt::Key_0)));
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return QStringLiteral("f%1").arg(key - Qt::Key_F1 + 1);
        switch (key) {
        case Qt::Key_Space:
            return QStringLiteral("space");
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return QStringLiteral("tab");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("enter");
        case Qt::Key_Delete:
            return QStringLiteral("delete");
        case Qt::Key_Insert:
            return QStringLiteral("insert");
        case Qt::Key_Home:
            return QStringLiteral("home");
        case Qt::Key_End:
            return QStringLiteral("end");
        case Qt::Key_PageUp:
            return QStringLiteral("pageup");
        case Qt::Key_PageDown:
            return QStringLiteral("pagedown");
        default:
            return std::nullopt;
        }
    }

} // namespace

std::optional<QString> HotkeyKeyEvents::keyNameFromEvent(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    // Past the letters the physical key decides, so Shift+1 is "1" whatever character the layout puts there.
    if (const std::optional<quint32> code = evdevCode(event)) {
        const auto found = evdevNames().constFind(*code);
        return found == evdevNames().cend() ? std::nullopt : std::optional<QString>(*found);
    }
    return nameOfQtKey(key);
}

bool HotkeyKeyEvents::isModifier(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace zq::ui
