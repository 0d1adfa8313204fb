/*
 * Registers the bundled icon font on first use and turns code points into fonts, painted glyphs
 * and pixmaps. paint draws the glyph as text, and paintOutlined turns it into a path and strokes
 * only its edge. The pixmap helpers paint onto a transparent square sized for the device pixel
 * ratio.
 */
#include "shared/widgets/material_icons.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace zq::ui {

QString MaterialIcons::family()
{
    // The lambda runs once per process, and the family name is returned even if loading failed.
    static const QString loaded = [] {
        const QString path = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");
        if (QFontDatabase::addApplicationFont(path) < 0)
            zq::logLine(LogTag::materialIcons + QStringLiteral(" Font not loaded: %1").arg(path));
        return QStringLiteral("Material Icons");
    }();
    return loaded;
}

QFont MaterialIcons::font(qreal pixelSize)
{
    QFont f(family());
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    // Disabling font merging keeps Qt from drawing a code point the font lacks with a glyph from
    // another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void MaterialIcons::paint(
    QPainter& painter, const QRectF& rect, MaterialIcon icon, qreal pixelSize, const QColor& color)
{
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString(QChar(icon)));
    painter.restore();
}

void MaterialIcons::paintOutlined(
    QPainter& painter, const QRectF& rect, MaterialIcon icon, qreal pixelSize, const QColor& color)
{
    const QFont f = font(pixelSize);
    const QString glyph { QChar(icon) };
    QPainterPath path;
    path.addText(0, 0, f, glyph);
    const QRectF box = path.boundingRect();
    // The path is laid out at the origin and then moved so that its bounds are centred in `rect`.
    path.translate(rect.center() - box.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The stroke widens with size, at least 1. For example, 16 × 0.85 = 13.6 px gives a pen of
    // about 1.13.
    painter.setPen(QPen(color, qMax<qreal>(1.0, pixelSize / 12.0)));
    painter.drawPath(path);
    painter.restore();
}

QPixmap MaterialIcons::pixmap(MaterialIcon icon, int side, qreal pixelSize, const QColor& color, qreal dpr)
{
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, side, side), icon, pixelSize, color);
    return pixmap;
}

QPixmap MaterialIcons::outlinedPixmap(MaterialIcon icon, qreal pixelSize, const QColor& color, qreal dpr)
{
    // The pixel side is the logical size times dpr; for example, 16 at dpr 1.5 gives 24 device
    // pixels, drawn as 16 logical.
    const int side = qMax(1, qRound(pixelSize * dpr));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A little smaller than the glyph box, so the stroke stays inside.
    paintOutlined(painter, QRectF(0, 0, pixelSize, pixelSize), icon, pixelSize * 0.85, color);
    return pixmap;
}

} // namespace zq::ui
