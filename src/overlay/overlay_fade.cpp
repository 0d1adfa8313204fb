#include "overlay/overlay_fade.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace zq::ui {

OverlayFade::OverlayFade(QWidget* target, std::chrono::milliseconds duration)
{
    m_effect = new QGraphicsOpacityEffect(target);
    setOpacity(0);
    target->setGraphicsEffect(m_effect);
    m_animation = new QVariantAnimation(target);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(duration.count()));
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeOut);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, target,
        [this](const QVariant& value) { setOpacity(value.toDouble()); });
    // A zero-length fade (tests) may finish without reporting its last value.
    QObject::connect(m_animation, &QVariantAnimation::finished, target, [this] { setOpacity(1.0); });
}

void OverlayFade::start()
{
    m_animation->stop();
    setOpacity(0);
    m_animation->start();
}

void OverlayFade::reset()
{
    m_animation->stop();
    setOpacity(0);
}

void OverlayFade::stop() { m_animation->stop(); }

double OverlayFade::opacity() const { return m_effect->opacity(); }

void OverlayFade::setOpacity(double opacity)
{
    m_effect->setOpacity(opacity);
    // At full opacity the effect changes no pixel; switched off, the view's repaints skip its extra pass.
    m_effect->setEnabled(opacity < 1.0);
}

} // namespace zq::ui
