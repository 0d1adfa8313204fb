#include "features/knowledge_base/presentation/widgets/kb_icon_label.h"

#include <QtMath>

namespace zq::ui {

QLabel* kbIconLabel(MaterialIcon icon, qreal pixelSize, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(MaterialIcons::font(pixelSize));
    label->setText(QString(QChar(icon)));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->setFixedSize(qCeil(pixelSize), qCeil(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    // A drawing, not a text: a screen reader would read the glyph's private code point.
    label->setAccessibleName(QStringLiteral(" "));
    return label;
}

} // namespace zq::ui
