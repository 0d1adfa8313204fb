#include "shared/widgets/material_icons.h"

#include "core/utils/log.h"

#include <QFontDatabase>
#include <QPainter>

namespace zq::ui {

QString MaterialIcons::family()
{
    static const QString loaded = [] {
        const QString path
            = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (QFontDatabase::addApplicationFont(path) < 0)
            zq::logLine(QStringLiteral("[MaterialIcons] Font not loaded: %1").arg(path));
        return QStringLiteral("Material Icons");
    }();
    return loaded;
}

QFont MaterialIcons::font(qreal pixelSize)
{
    QFont f(family());
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, MaterialIcon icon, qreal pixelSize, const QColor& color)
{
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString(QChar(icon)));
    painter.restore();
}

} // namespace zq::ui
