/*
 * Lays out and paints a time string with fixed-width digits above an optional progress bar, scaled
 * down to fit an area and centred in it. The private geometry step measures everything afresh on
 * each call, and both bounds and paint derive from it, so the rectangle that bounds reports
 * matches what paint draws. A scale of 0 marks content or an area without size, and both then do
 * nothing.
 */
#include "overlay/time_column.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zq::ui {

struct TimeColumn::Geometry {
    double digitCell = 0;
    double textWidth = 0;
    double textHeight = 0;
    double ascent = 0;
    double barWidth = 0;
    double contentWidth = 0;
    double width = 0;
    double height = 0;
    double scale = 0; // 0: nothing to draw
};

TimeColumn::Geometry TimeColumn::geometry(const QRectF& area) const
{
    Geometry g;
    const QFontMetricsF metrics(font);
    // Qt 6.4 cannot switch on the font's tabular figures, so each digit gets a cell of the widest digit's
    // advance: the text does not jitter as the seconds change.
    for (char d = '0'; d <= '9'; ++d)
        g.digitCell = std::max(g.digitCell, metrics.horizontalAdvance(QChar::fromLatin1(d)));
    // Only digits take the shared cell; colons and other characters keep their own advance. For
    // example, "12:05" with a 20-pixel cell and a 9-pixel colon measures 4 × 20 + 9 = 89.
    for (const QChar c : text)
        g.textWidth += c.isDigit() ? g.digitCell : metrics.horizontalAdvance(c);
    g.textHeight = metrics.height();
    g.ascent = metrics.ascent();
    // The bar spans four times the font size, 160 at size 40, and the content is as wide as the
    // wider of text and bar.
    g.barWidth = barFill ? 4 * fontSize : 0;
    g.contentWidth = std::max(g.textWidth, g.barWidth);
    const double contentHeight = g.textHeight + (barFill ? barGap + barHeight : 0);
    g.width = g.contentWidth + 2 * paddingX;
    g.height = contentHeight + 2 * paddingY;
    if (g.width <= 0 || g.height <= 0 || area.width() <= 0 || area.height() <= 0)
        return g;
    // The scale is capped at 1, so content only ever shrinks: a 300 × 100 column in a 150 × 200
    // area gets min(1, 0.5, 2) = 0.5.
    g.scale = std::min({ 1.0, area.width() / g.width, area.height() / g.height });
    return g;
}

QRectF TimeColumn::bounds(const QRectF& area) const
{
    const Geometry g = geometry(area);
    if (g.scale <= 0)
        return {};
    const QSizeF size(g.width * g.scale, g.height * g.scale);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void TimeColumn::paint(QPainter& painter, const QRectF& area) const
{
    const Geometry g = geometry(area);
    if (g.scale <= 0)
        return;
    const QFontMetricsF metrics(font);
    const double digitCell = g.digitCell;
    const double textWidth = g.textWidth;
    const double textHeight = g.textHeight;
    const double barWidth = g.barWidth;
    const double contentWidth = g.contentWidth;
    const double width = g.width;
    const double height = g.height;
    const double scale = g.scale;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-width / 2, -height / 2);

    painter.setFont(font);
    painter.setPen(color);
    // The text is centred within the content width, which the bar may widen, and each glyph is
    // centred in its cell so that a narrow digit sits mid-cell.
    double x = paddingX + (contentWidth - textWidth) / 2;
    const double baseline = paddingY + g.ascent;
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double cell = c.isDigit() ? digitCell : advance;
        painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(c));
        x += cell;
    }

    if (barFill) {
        const QRectF track(
            paddingX + (contentWidth - barWidth) / 2, paddingY + textHeight + barGap, barWidth, barHeight);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, barRadius, barRadius);
        painter.setPen(Qt::NoPen);
        painter.fillPath(trackPath, QColor(255, 255, 255, qRound(0.06 * 255)));
        // Fill shares outside 0..1 are clamped, and the clip to the rounded track keeps the fill's
        // square end inside the track's rounded corners.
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
