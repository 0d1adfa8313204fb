#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace zq::ui {

/// The column of the timer and stopwatch views: a time text with equal-width digits and, below it, an
/// optional progress bar; padded, scaled down (never up) to fit the area and centred in it.
struct TimeColumn {
    QString text;
    QFont font;
    QColor color;
    /// The font size the bar's width derives from (4 x size).
    double fontSize = 40;
    /// The bar's filled share (0..1); no bar when empty.
    std::optional<double> barFill;

    void paint(QPainter& painter, const QRectF& area) const;
    /// The part of `area` that paint() draws in (padding included); empty when it draws nothing.
    QRectF bounds(const QRectF& area) const;

    static constexpr double paddingX = 24;
    static constexpr double paddingY = 16;
    static constexpr double barGap = 10;
    static constexpr double barHeight = 3;
    static constexpr double barRadius = 2;

private:
    struct Geometry;
    Geometry geometry(const QRectF& area) const;
};

} // namespace zq::ui
