#pragma once

#include <QColor>
#include <QString>

namespace zq::ui {

/// The colour with its opacity set to `alpha`, from 0 (transparent) to 1 (opaque).
QColor withAlpha(QColor color, qreal alpha);

/// The colour `t` of the way from `from` to `to` (0 gives `from`, 1 gives `to`), opacity included.
QColor mix(const QColor& from, const QColor& to, qreal t);

/// The colour as "#AARRGGBB", the form Qt style sheets read with the alpha first.
QString cssColor(const QColor& color);

/// The colour with `alpha` (0 to 1) as a style sheet's "rgba(r,g,b,a)".
QString rgba(const QColor& color, qreal alpha);

} // namespace zq::ui
