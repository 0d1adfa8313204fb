/*
 * Draws the payload's text as wrapped, centred lines inside fixed padding. setPayload stores the
 * payload and asks for a new layout; sizeHint and paintEvent both read the text again from the
 * stored payload, and paintEvent rebuilds the font and line layout on every paint.
 */
#include "overlay/widgets/message_overlay.h"

#include "core/constants/overlay_payload_keys.h"
#include "overlay/text_overlay_style.h"
#include "overlay/widgets/overlay_common.h"

#include <QPainter>
#include <QTextLayout>

namespace zq::ui {

namespace {
    constexpr double paddingX = 24;
    constexpr double paddingY = 16;
}

void MessageOverlay::setPayload(const nlohmann::ordered_json& payload)
{
    m_payload = payload;
    updateGeometry();
    update();
}

QString MessageOverlay::readText(const nlohmann::ordered_json& payload)
{
    return safeText(payload, zq::PayloadKey::Message::text);
}

// An empty text asks for zero size; any other text gets QWidget's default hint.
QSize MessageOverlay::sizeHint() const { return readText(m_payload).isEmpty() ? QSize(0, 0) : QWidget::sizeHint(); }

void MessageOverlay::paintEvent(QPaintEvent*)
{
    const QString text = readText(m_payload);
    // A window 48 pixels wide or narrower leaves no line width, so nothing is drawn.
    const double lineWidth = width() - 2 * paddingX;
    if (text.isEmpty() || lineWidth <= 0)
        return;
    const TextOverlayStyle style = TextOverlayStyle::read(m_payload);
    const QFont font = resolveOverlayFont(style.fontFamily, style.color, style.fontSize).font;

    QTextLayout layout(withLineSeparators(text), font, this);
    QTextOption option(Qt::AlignHCenter);
    // A word longer than a line breaks inside it rather than running off the side.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Each line is placed under the last at full width, so y ends as the total height of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    // Example: a height of 200 leaves 168; a text 100 high then starts at 16 + 34 = 50.
    const double available = height() - 2 * paddingY;
    // Centred when it fits; otherwise it starts at the top padding and the window cuts the rest.
    const double top = y <= available ? paddingY + (available - y) / 2 : paddingY;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(style.color);
    layout.draw(&painter, QPointF(paddingX, top));
}

} // namespace zq::ui
