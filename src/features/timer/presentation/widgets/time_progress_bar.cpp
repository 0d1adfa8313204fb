/*
 * Draws a bar of fixed 4-pixel height that stretches across its width: a rounded track with a
 * rounded fill from the left edge up to the fraction set, repainting only when the fraction or the
 * colours change.
 */
#include "features/timer/presentation/widgets/time_progress_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zq::ui {

TimeProgressBar::TimeProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TimeProgressBar::setFraction(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Compared after clamping, so 1.5 and 2.0 both become 1.0 and queue no repaint.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

void TimeProgressBar::setColors(QColor fill, QColor track)
{
    m_fill = fill;
    m_track = track;
    update();
}

void TimeProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF all = rect();
    // Half the height makes both ends semicircles: a radius of 2 at the fixed height of 4.
    const qreal radius = all.height() / 2;
    painter.setBrush(m_track);
    painter.drawRoundedRect(all, radius, radius);
    if (m_fraction <= 0)
        return;
    QRectF filled = all;
    filled.setWidth(all.width() * m_fraction);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(filled, radius, radius);
}

} // namespace zq::ui
