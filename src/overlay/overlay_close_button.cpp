#include "overlay/overlay_close_button.h"

#include "shared/widgets/accessible_button.h"
#include "shared/widgets/material_icons.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zq::ui {

namespace {
    constexpr int iconSize = 14;
}

OverlayCloseButton::OverlayCloseButton(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    // Drawn by hand, so assistive tools would see a plain pane; a screen reader's press works while it is faded.
    // Registered before anything announces the widget: with a screen reader on, the first accessibility event
    // (the name set below) creates the widget's interface, and Qt keeps that one for the widget's life.
    exposeAsButton(staticMetaObject.className(),
        { [](QWidget* w) { Q_EMIT static_cast<OverlayCloseButton*>(w)->clicked(); }, {} });
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAccessibleName(QStringLiteral("Close"));
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
}

void OverlayCloseButton::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (!shown)
        m_pressed = false;
    m_animation->stop();
    // A button nobody sees takes its end state at once rather than animate towards it.
    if (!isVisible()) {
        m_opacity = shown ? 1.0 : 0.0;
        return;
    }
    m_animation->setStartValue(m_opacity);
    m_animation->setEndValue(shown ? 1.0 : 0.0);
    m_animation->start();
}

void OverlayCloseButton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
    m_opacity = m_shown ? 1.0 : 0.0;
}

void OverlayCloseButton::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, qRound(0.12 * 255)));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const QColor iconColor(255, 255, 255, qRound(0.7 * 255));
    if (QFontDatabase::hasFamily(MaterialIcons::family())) {
        MaterialIcons::paint(painter, QRectF(rect()), MaterialIcons::close, iconSize, iconColor);
    } else {
        // The cross by hand when the icon font is missing.
        const QRectF cross(QPointF(0, 0), QSizeF(iconSize * 0.6, iconSize * 0.6));
        QRectF box = cross;
        box.moveCenter(QRectF(rect()).center());
        painter.setPen(QPen(iconColor, 2));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
}

void OverlayCloseButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void OverlayCloseButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && m_shown)
        Q_EMIT clicked();
}

} // namespace zq::ui

#include "moc_overlay_close_button.cpp"
