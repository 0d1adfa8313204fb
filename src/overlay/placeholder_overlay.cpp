/*
 * Paints a caption built once from the kind at construction, centred over the whole widget in
 * 24-pixel Roboto at 70 % white; payloads never change it.
 */
#include "overlay/placeholder_overlay.h"

#include <QPainter>

namespace zq::ui {

PlaceholderOverlay::PlaceholderOverlay(QString kind, QWidget* parent)
    : OverlayView(parent)
    , m_text(QStringLiteral("Overlay: ") + kind)
{
}

void PlaceholderOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, qRound(0.7 * 255)));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace zq::ui
