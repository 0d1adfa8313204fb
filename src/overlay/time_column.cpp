#include "overlay/time_column.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zq::ui {

void TimeColumn::paint(QPainter& painter, const QRectF& area) const
{
    const QFontMetricsF metrics(font);
    // Qt 6.4 cannot switch on the font's tabular figures, so each digit gets a cell of the widest digit's
    // advance: the text does not jitter as the seconds change.
    double digitCell = 0;
    for (char d = '0'; d <= '9'; ++d)
        digitCell = std::max(digitCell, metrics.horizontalAdvance(QChar::fromLatin1(d)));
    double textWidth = 0;
    for (const QChar c : text)
        textWidth += c.isDigit() ? digitCell : metrics.horizontalAdvance(c);
    const double textHeight = metrics.height();
    const double barWidth = barFill ? 4 * fontSize : 0;
    const double contentWidth = std::max(textWidth, barWidth);
    const double contentHeight = textHeight + (barFill ? barGap + barHeight : 0);
    const double width = contentWidth + 2 * paddingX;
    const double height = contentHeight + 2 * paddingY;
    if (width <= 0 || height <= 0 || area.width() <= 0 || area.height() <= 0)
        return;
    const double scale = std::min({ 1.0, area.width() / width, area.height() / height });

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-width / 2, -height / 2);

    painter.setFont(font);
    painter.setPen(color);
    double x = paddingX + (contentWidth - textWidth) / 2;
    const double baseline = paddingY + metrics.ascent();
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double cell = c.isDigit() ? digitCell : advance;
        painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(c));
        x += cell;
    }

    if (barFill) {
        const QRectF track(paddingX + (contentWidth - barWidth) / 2, paddingY + textHeight + barGap, barWidth, barHeight);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, barRadius, barRadius);
        painter.setPen(Qt::NoPen);
        painter.fillPath(trackPath, QColor(255, 255, 255, qRound(0.06 * 255)));
        const double share = std::clamp(*barFill, 0.0, 1.0);
        if (share > 0) {
            QColor fill = color;
            fill.setAlphaF(0.8f);
            painter.setClipPath(trackPath);
            painter.fillRect(QRectF(track.left(), track.top(), track.width() * share, track.height()), fill);
        }
    }
    painter.restore();
}

} // namespace zq::ui
