#pragma once

#include "shared/widgets/material_icons.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zq::test {

/// Expects `shown` (an icon drawn on a transparent ground at device pixel ratio 1, centred in its image) to
/// be the painted outline of `icon` at `pixelSize` in `color`, and not the glyph the font ships filled.
/// `outlinedScale`: the share of the glyph size the outline is drawn at (an outlined pixmap keeps its stroke
/// inside its square).
inline void expectOutlinedIcon(const QImage& shown, zq::ui::MaterialIcon icon, qreal pixelSize, const QColor& color,
    const char* what, qreal outlinedScale = 0.85)
{
    SCOPED_TRACE(what);
    const QRectF box(QPointF(0, 0), QSizeF(shown.size()));
    const auto drawn = [&](bool outlined) {
        QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (outlined)
            zq::ui::MaterialIcons::paintOutlined(painter, box, icon, pixelSize * outlinedScale, color);
        else
            zq::ui::MaterialIcons::paint(painter, box, icon, pixelSize, color);
        painter.end();
        return image;
    };
    // Pixels whose alpha is off by more than rasterising the same path elsewhere on the pixel grid makes.
    const auto offPixels = [](const QImage& a, const QImage& b) {
        int off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                off += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 24 ? 1 : 0;
        return off;
    };
    const QImage got = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage outline = drawn(true);
    const QImage filled = drawn(false);
    ASSERT_GT(offPixels(outline, filled), 10) << "the two forms differ";
    EXPECT_EQ(offPixels(got, outline), 0) << "the outline";
    EXPECT_GT(offPixels(got, filled), 10) << "not the filled glyph";
}

} // namespace zq::test
