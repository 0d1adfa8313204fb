/*
 * Draws a start-up spinner. A looping 1.4-second animation drives a phase from 0 to 1, and each
 * repaint fills the start-up background and draws an accent arc whose start and length follow that
 * phase.
 */
#include "shared/widgets/app_loading.h"

#include "shared/theme/zelqorin_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zq::ui {

namespace {
    constexpr qreal kStroke = 3;
}

AppLoading::AppLoading(QWidget* parent)
    : QWidget(parent)
    , m_spin(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(1400);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

void AppLoading::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ZelqorinTheme::fixedColors().startupBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ZelqorinTheme::colors(ThemeBrightness::Dark).accent, kStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // Insetting by half the stroke keeps the 3-pixel pen inside the ringSize square centred in the
    // widget.
    const qreal inset = kStroke / 2;
    const QRectF ring((width() - ringSize) / 2.0 + inset, (height() - ringSize) / 2.0 + inset, ringSize - kStroke,
        ringSize - kStroke);
    // The arc turns twice per cycle while its length swells and shrinks between 30 and 270 degrees.
    const qreal span = 150 + 120 * std::sin(2 * M_PI * m_phase);
    const qreal start = 90 - 360 * m_phase * 2;
    // Qt takes angles in sixteenths of a degree, and a negative span runs clockwise. At phase 0.25
    // the arc starts at -90 degrees and spans 270.
    painter.drawArc(ring, int(start * 16), int(-span * 16));
}

void AppLoading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The animation runs only while the widget is shown; hideEvent stops it so a hidden spinner
    // causes no repaints.
    m_spin->start();
}

void AppLoading::hideEvent(QHideEvent* event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}

} // namespace zq::ui

#include "moc_app_loading.cpp"
