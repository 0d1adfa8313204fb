/*
 * Paints a 40 by 22 on/off switch in the theme's colours, which it reads again at each paint.
 */
#include "features/timer/presentation/widgets/toggle_switch.h"

#include "shared/theme/zelqorin_theme.h"

#include <QPainter>

namespace zq::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Fixing the size to the hint keeps the painting's geometry true.
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const { return { 40, 22 }; }

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The track is inset 3 pixels top and bottom, 16 high inside 22, so the thumb stands out of
    // it.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    painter.setBrush(isChecked() ? c.accent : c.muted);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 4;
    // The thumb is 18 across (22 less 4) with a 2-pixel margin: x is 2 when off and 40 - 18 - 2 =
    // 20 when on.
    const qreal x = isChecked() ? width() - d - 2 : 2;
    painter.setBrush(isChecked() ? c.lightAccent : c.onSurface);
    painter.drawEllipse(QRectF(x, 2, d, d));
    if (hasFocus()) {
        painter.setPen(QPen(c.lightAccent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    }
}

} // namespace zq::ui
