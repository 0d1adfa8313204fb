/*
 * Picks the shared controls' colour set for a dark or light theme. Whether the theme is dark is
 * judged by the lightness of the application palette's window colour. It also tells a control when
 * a palette or style event has flipped that judgement, so the control restyles once per flip. rgba
 * writes a colour as style sheet text.
 */
#include "shared/widgets/control_colors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace zq::ui {

ControlColors ControlColors::of(bool dark)
{
    const QColor accent = QColor::fromRgba(0xFFB8965A);
    const QColor lightAccent = QColor::fromRgba(0xFFD4B07A);
    // Both sets share the accent pair; the other values follow the struct's field order.
    if (dark)
        return { QColor::fromRgba(0xFF11141A), QColor::fromRgba(0xFF181C24), QColor::fromRgba(0xFF090B10),
            QColor::fromRgba(0xFFE8E4DD), QColor::fromRgba(0xFF8A8680), QColor::fromRgba(0xFF484D58), accent,
            lightAccent };
    return { QColor::fromRgba(0xFFE5E1DA), QColor::fromRgba(0xFFDAD6CE), QColor::fromRgba(0xFFD8D4CC),
        QColor::fromRgba(0xFF2A2420), QColor::fromRgba(0xFF6B6560), QColor::fromRgba(0xFF9A9590), accent,
        lightAccent };
}

bool ControlColors::currentIsDark()
{
    // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool ControlColors::themeChanged(const QEvent* event, bool& styledDark)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        break;
    default:
        return false;
    }
    const bool dark = currentIsDark();
    if (dark == styledDark)
        return false;
    styledDark = dark;
    return true;
}

ControlColors ControlColors::current()
{
    return of(currentIsDark());
}

QString rgba(const QColor& c, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace zq::ui
