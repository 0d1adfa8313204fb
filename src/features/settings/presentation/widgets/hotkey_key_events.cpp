/*
 * Turns a key press into the key name a hotkey binding uses, and tells modifier keys apart from
 * other keys. Letters come from the Qt key, so they follow the current layout. Other keys are
 * named by the platform's native key number when the event carries one. Only events without that
 * number fall back to the Qt key table.
 */
#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include <QKeyEvent>

namespace zq::ui {

namespace {

    /// The names by Qt key, for events that carry no native key number (synthesised ones).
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
        // Shift+Tab arrives as Backtab and still names the Tab key.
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
    if (const NativeKey native = nativeKey(event); native.carried)
        return native.name;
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
