#pragma once

#include "shared/widgets/material_icons.h"

#include <QColor>
#include <QLabel>

namespace zq::ui {

/// The icon glyph as a label, in `color` at `pixelSize`.
QLabel* kbIconLabel(MaterialIcon icon, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);

} // namespace zq::ui
