/*
 * Small colour conversions for the theme: setting opacity, blending all four channels linearly,
 * and producing the two text forms that style sheets read.
 */
#include "shared/theme/color_helpers.h"

namespace zq::ui {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    // Each channel moves linearly. For example, red from 0.2 to 0.6 at t 0.25 gives 0.3.
    const auto at = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()), at(from.blueF(), to.blueF()),
        at(from.alphaF(), to.alphaF()));
}

QString cssColor(const QColor& color) { return color.name(QColor::HexArgb); }

QString rgba(const QColor& color, qreal alpha)
{
    // alpha is written as given, so callers pass 0 to 1, not 0 to 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

} // namespace zq::ui
